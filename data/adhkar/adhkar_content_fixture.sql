-- The classic adhkar asset as shipped: the two content tables only. Item ids
-- differ from the older user file beside it; slugs, texts and counts match
-- where the content did not change.
CREATE TABLE categories (id INTEGER PRIMARY KEY, name_ar TEXT NOT NULL, slug TEXT NOT NULL, icon TEXT,
  section TEXT, order_index INTEGER);
CREATE TABLE adhkar (id INTEGER PRIMARY KEY, category_id INTEGER, text_ar TEXT NOT NULL, count INTEGER,
  source TEXT, grade TEXT, reference TEXT, occasion_tags TEXT, benefit TEXT, source_type TEXT, text_norm TEXT,
  order_index INTEGER);
INSERT INTO categories VALUES (1, 'أذكار الصباح', 'morning', NULL, 'main', 2);
INSERT INTO categories VALUES (2, 'أدعية', 'duas', NULL, 'dua', 1);
INSERT INTO categories VALUES (3, 'أذكار النوم', 'sleep', NULL, 'main', 1);
INSERT INTO categories VALUES (4, 'بلا أذكار', 'empty', NULL, 'main', 0);
INSERT INTO categories VALUES (5, 'متفرقة', 'misc', NULL, 'hisn', 1);
INSERT INTO adhkar VALUES (1, 1, 'سُبْحَانَ اللَّهِ', 33, 'حصن المسلم', NULL, NULL, NULL, NULL, 'book', 'سبحان الله', 2);
INSERT INTO adhkar VALUES (2, 1, 'الْحَمْدُ لِلَّهِ', 33, 'حصن المسلم', NULL, NULL, NULL, NULL, 'book', 'الحمد لله', 1);
INSERT INTO adhkar VALUES (6, 1, 'اللَّهُ أَكْبَرُ', 33, NULL, NULL, NULL, NULL, NULL, NULL, 'الله اكبر', 3);
INSERT INTO adhkar VALUES (7, 1, 'لَا حَوْلَ وَلَا قُوَّةَ إِلَّا بِاللَّهِ', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'لا حول ولا قوة الا بالله', 4);
INSERT INTO adhkar VALUES (3, 2, 'أَسْتَغْفِرُ اللَّهَ وَأَتُوبُ إِلَيْهِ', 3, NULL, NULL, NULL, NULL, NULL, NULL, 'استغفر الله واتوب اليه', 1);
INSERT INTO adhkar VALUES (4, 3, 'اللَّهُ أَكْبَرُ', 34, NULL, NULL, NULL, NULL, NULL, NULL, 'الله اكبر', 1);
INSERT INTO adhkar VALUES (5, 5, 'لَا إِلَهَ إِلَّا اللَّهُ', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'لا اله الا الله', 1);
