-- A small text database in the shipped layout. The verse texts are test
-- words, not scripture.
CREATE TABLE surahs (num INTEGER PRIMARY KEY, name_ar TEXT NOT NULL, name_en TEXT NOT NULL,
                     ayah_count INTEGER NOT NULL, revelation_type TEXT);
CREATE TABLE verses (surah_num INTEGER NOT NULL, ayah_num INTEGER NOT NULL, text_ar TEXT NOT NULL,
                     kfgqpc_page INTEGER, line_start INTEGER, line_end INTEGER);
CREATE TABLE juzs (num INTEGER PRIMARY KEY, surah_num INTEGER NOT NULL, ayah_num INTEGER NOT NULL);

INSERT INTO surahs VALUES (1, 'الأولى', 'First', 3, NULL);
INSERT INTO surahs VALUES (2, 'الثانية', 'Second', 5, 'D');
INSERT INTO surahs VALUES (3, 'الثالثة', 'Third', 2, 'D');
INSERT INTO surahs VALUES (42, 'الشوري', 'Counsel', 1, 'M');

INSERT INTO verses VALUES (1, 1, 'كَلِمَةٌ أُولَىٰ فِي ٱلتَّجْرِبَةِ ١', 1, 2, 2);
INSERT INTO verses VALUES (1, 2, 'جُمْلَةٌ ثَانِيَةٌ لِلتَّجْرِبَةِ ٢', 1, 2, 3);
INSERT INTO verses VALUES (1, 3, 'نَصٌّ ثَالِثٌ ٣', 1, 3, 3);
INSERT INTO verses VALUES (2, 1, 'بِدَايَةُ ٱلسُّورَةِ ٱلثَّانِيَةِ ١', 2, 1, 1);
INSERT INTO verses VALUES (2, 2, 'مِفْتَاحُ ٱلْبَابِ ٱلْأَوَّلِ هُنَا ٢', 2, 1, 2);
INSERT INTO verses VALUES (2, 3, 'مِفْتَاحُ ٱلْبَابِ ٱلْأَوَّلِ وَٱلثَّانِي ٣', 3, 2, 3);
INSERT INTO verses VALUES (2, 4, 'مِفْتَاحُ ٱلْبَابِ ٱلْأَوَّلِ هُنَاكَ ٤', 3, 3, 4);
INSERT INTO verses VALUES (2, 5, 'خَاتِمَةٌ قَصِيرَةٌ ٥', 4, 4, NULL);
INSERT INTO verses VALUES (3, 1, 'سَطْرٌ ١', 4, 5, 5);
INSERT INTO verses VALUES (3, 2, 'سَطْرٌ آخَرُ ٢', 5, NULL, NULL);
INSERT INTO verses VALUES (42, 1, 'آيَةٌ وَاحِدَةٌ ١', 5, 1, 1);

INSERT INTO juzs VALUES (1, 1, 1);
INSERT INTO juzs VALUES (2, 2, 3);
INSERT INTO juzs VALUES (3, 42, 1);
