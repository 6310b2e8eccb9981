-- A small classic adhkar asset for the entry pages: nine main categories
-- (morning and evening among them), two of the "dua" section, two further
-- ones. The texts are short dhikr quoted exactly.
CREATE TABLE categories (id INTEGER PRIMARY KEY, name_ar TEXT NOT NULL, slug TEXT NOT NULL, icon TEXT,
  section TEXT, order_index INTEGER);
CREATE TABLE adhkar (id INTEGER PRIMARY KEY, category_id INTEGER, text_ar TEXT NOT NULL, count INTEGER,
  source TEXT, grade TEXT, reference TEXT, occasion_tags TEXT, benefit TEXT, source_type TEXT, text_norm TEXT,
  order_index INTEGER);
INSERT INTO categories VALUES (1, 'أذكار الصباح', 'sabah', 'sun_rise', 'main', 1);
INSERT INTO categories VALUES (2, 'أذكار المساء', 'masaa', 'sun_set', 'main', 2);
INSERT INTO categories VALUES (3, 'أذكار النوم', 'sleep', 'sleep', 'main', 3);
INSERT INTO categories VALUES (4, 'أذكار الاستيقاظ', 'wakeup', 'wakeup', 'main', 4);
INSERT INTO categories VALUES (5, 'أذكار الصلاة', 'after_prayer', 'prayer', 'main', 5);
INSERT INTO categories VALUES (6, 'أذكار المنزل', 'home', 'home', 'main', 6);
INSERT INTO categories VALUES (7, 'أذكار المسجد', 'mosque', 'mosque', 'main', 7);
INSERT INTO categories VALUES (8, 'أذكار الطعام', 'food', 'food', 'main', 8);
INSERT INTO categories VALUES (9, 'التسبيح', 'tasbih', 'tasbih', 'main', 9);
INSERT INTO categories VALUES (20, 'جوامع الدعاء', 'dua_comprehensive', 'heart', 'dua', 1);
INSERT INTO categories VALUES (21, 'أدعية أخرى', 'dua_other', 'heart', 'dua', 2);
INSERT INTO categories VALUES (30, 'أذكار السفر', 'travel', 'travel', 'hisn', 1);
INSERT INTO categories VALUES (31, 'دعاء الكرب', 'dua_distress', 'repent', 'hisn', 2);
INSERT INTO adhkar VALUES (1, 1, 'سُبْحَانَ اللَّهِ وَبِحَمْدِهِ', 100, NULL, NULL, NULL, NULL, NULL, NULL, 'سبحان الله وبحمده', 1);
INSERT INTO adhkar VALUES (2, 1, 'أَسْتَغْفِرُ اللَّهَ وَأَتُوبُ إِلَيْهِ', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'استغفر الله واتوب اليه', 2);
INSERT INTO adhkar VALUES (3, 2, 'سُبْحَانَ اللَّهِ وَبِحَمْدِهِ', 100, NULL, NULL, NULL, NULL, NULL, NULL, 'سبحان الله وبحمده', 1);
INSERT INTO adhkar VALUES (4, 3, 'بِاسْمِكَ اللَّهُمَّ أَمُوتُ وَأَحْيَا', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'باسمك اللهم اموت واحيا', 1);
INSERT INTO adhkar VALUES (5, 4, 'الْحَمْدُ لِلَّهِ', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'الحمد لله', 1);
INSERT INTO adhkar VALUES (6, 5, 'أَسْتَغْفِرُ اللَّهَ', 3, NULL, NULL, NULL, NULL, NULL, NULL, 'استغفر الله', 1);
INSERT INTO adhkar VALUES (7, 6, 'بِسْمِ اللَّهِ', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'بسم الله', 1);
INSERT INTO adhkar VALUES (8, 7, 'بِسْمِ اللَّهِ', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'بسم الله', 1);
INSERT INTO adhkar VALUES (9, 8, 'بِسْمِ اللَّهِ', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'بسم الله', 1);
INSERT INTO adhkar VALUES (10, 9, 'سُبْحَانَ اللَّهِ', 33, NULL, NULL, NULL, NULL, NULL, NULL, 'سبحان الله', 1);
INSERT INTO adhkar VALUES (11, 20, 'رَبَّنَا آتِنَا فِي الدُّنْيَا حَسَنَةً وَفِي الْآخِرَةِ حَسَنَةً وَقِنَا عَذَابَ النَّارِ', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'ربنا اتنا في الدنيا حسنة وفي الاخرة حسنة وقنا عذاب النار', 1);
INSERT INTO adhkar VALUES (12, 21, 'اللَّهُ أَكْبَرُ', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'الله اكبر', 1);
INSERT INTO adhkar VALUES (13, 30, 'اللَّهُ أَكْبَرُ', 3, NULL, NULL, NULL, NULL, NULL, NULL, 'الله اكبر', 1);
INSERT INTO adhkar VALUES (14, 31, 'لَا إِلَهَ إِلَّا اللَّهُ', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'لا اله الا الله', 1);
