-- A small classic adhkar file for the reader: a category of three adhkar
-- said 3, 1 and 2 times, and a category of one.
CREATE TABLE categories (id INTEGER PRIMARY KEY, name_ar TEXT NOT NULL, slug TEXT NOT NULL, icon TEXT,
  section TEXT, order_index INTEGER);
CREATE TABLE adhkar (id INTEGER PRIMARY KEY, category_id INTEGER, text_ar TEXT NOT NULL, count INTEGER,
  source TEXT, grade TEXT, reference TEXT, occasion_tags TEXT, benefit TEXT, source_type TEXT, text_norm TEXT,
  order_index INTEGER);
INSERT INTO categories VALUES (1, 'أذكار الصباح', 'morning', NULL, 'main', 1);
INSERT INTO categories VALUES (2, 'أذكار المساء', 'evening', NULL, 'main', 2);
INSERT INTO adhkar VALUES (11, 1, 'سُبْحَانَ اللَّهِ', 3, 'حصن المسلم', NULL, NULL, NULL, NULL, 'book', 'سبحان الله', 1);
INSERT INTO adhkar VALUES (12, 1, 'الْحَمْدُ لِلَّهِ', 1, NULL, NULL, 'مسلم', NULL, NULL, 'book', 'الحمد لله', 2);
INSERT INTO adhkar VALUES (13, 1, 'اللَّهُ أَكْبَرُ', 2, NULL, 'صحيح', NULL, NULL, NULL, 'book', 'الله اكبر', 3);
INSERT INTO adhkar VALUES (21, 2, 'أَسْتَغْفِرُ اللَّهَ', 1, NULL, NULL, NULL, NULL, NULL, 'book', 'استغفر الله', 1);
