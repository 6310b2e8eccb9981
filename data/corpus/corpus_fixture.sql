-- A small corpus for the store's and the screens' tests: a few words of
-- Al-Fatiha and Al-Baqara in the Hafs numbering (with the basmala row that the
-- mushaf does not count), roots, forms, names, grammar chapters and their
-- places. Surah 3 holds numbered filler words for the pages of places.
CREATE TABLE words (surah INTEGER, ayah INTEGER, word INTEGER, text TEXT, pos_ar TEXT, root TEXT, lemma TEXT,
                    features_ar TEXT, segments TEXT, extra TEXT);
CREATE TABLE word_relations (surah INTEGER, ayah INTEGER, word INTEGER, relation_ar TEXT, chapter_id INTEGER, part TEXT);
CREATE TABLE roots (root TEXT, letter TEXT, occurrences INTEGER, ayahs INTEGER, surahs INTEGER);
CREATE TABLE root_forms (root TEXT, form TEXT, occurrences INTEGER);
CREATE TABLE root_places (root TEXT, surah INTEGER, ayah INTEGER, word INTEGER);
CREATE TABLE names (id INTEGER, name TEXT, description TEXT, occurrences INTEGER, ayahs INTEGER, sort REAL);
CREATE TABLE name_places (name_id INTEGER, surah INTEGER, ayah INTEGER, word INTEGER);
CREATE TABLE nahw_chapters (id INTEGER, title TEXT, definition TEXT, explanation TEXT, occurrences INTEGER, sort REAL);
CREATE TABLE nahw_places (chapter_id INTEGER, surah INTEGER, ayah INTEGER, word INTEGER);

INSERT INTO words VALUES
  (1, 1, 1, 'بِسْمِ', 'اسم', 'سمو', 'اسْم', 'مجرور', NULL, NULL),
  (1, 1, 2, 'ٱللَّهِ', 'علم', 'أله', 'ٱللَّه', 'مجرور', NULL, NULL),
  (1, 2, 4, 'ٱلْعَٰلَمِينَ', 'اسم', 'علم', 'عَٰلَمِين', 'مجرور', 'not json', NULL),
  (1, 2, 1, 'ٱلْحَمْدُ', 'اسم', 'حمد', 'حَمْد', 'مرفوع',
   '[{"text":"ٱلْ","pos_ar":"أداة تعريف"},{"text":"حَمْدُ","pos_ar":"اسم","features_ar":"مرفوع"}]', NULL),
  (1, 2, 2, 'لِلَّهِ', 'علم', 'أله', 'ٱللَّه', NULL, NULL, NULL),
  (1, 2, 3, 'رَبِّ', 'اسم', 'ربب', 'رَبّ', NULL, '', NULL),
  (2, 1, 1, 'الٓمٓ', 'حروف مقطعة', NULL, NULL, NULL, '[1,2]', NULL),
  (2, 2, 1, 'ذَٰلِكَ', 'اسم إشارة', NULL, NULL, NULL, '[{"pos_ar":"اسم"}]', NULL),
  (2, 2, 2, 'ٱلْكِتَٰبُ', 'اسم', 'كتب', 'كِتَٰب', 'مرفوع', NULL, NULL),
  (2, 3, 1, 'عَلِيمٌۭ', 'صفة', 'علم', 'عَلِيم', NULL, NULL, NULL),
  (2, 3, 2, 'يَۣعْلَمُ۫', 'فعل', 'علم', 'عَلِمَ', NULL, NULL, NULL),
  (2, 3, 3, 'عِلْمًا', 'اسم', 'علم', 'عِلْم', NULL, NULL, NULL),
  -- No such ayah in the mushaf: its place opens nothing.
  (1, 8, 1, 'كلمة', NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO words (surah, ayah, word, text)
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 89)
  SELECT 3, 10 + i / 3, 1 + i % 3, 'كلمة' || (i + 1) FROM n;

INSERT INTO word_relations VALUES
  (1, 2, 1, 'مبتدأ', 3, NULL),
  (1, 2, 1, 'مبتدأ', 4, NULL),
  (1, 2, 1, 'مبتدأ', 3, NULL),
  (1, 2, 3, 'مضاف إليه', NULL, NULL),
  (1, 2, 3, 'نعت', 5, 'للفظ الجلالة'),
  (1, 2, 3, 'نعت', 5, 'للفظ الجلالة'),
  (1, 2, 2, 'خبر', 3, 'شبه جملة');

INSERT INTO roots VALUES
  ('علم', 'ع', 854, 750, 95),
  ('حمد', 'ح', 68, 63, 35),
  ('كتب', 'ك', 319, 290, 80),
  ('عبد', 'ع', 275, 250, 70),
  ('ربب', 'ر', 980, 900, 100),
  ('ءمن', 'ء', 3, 3, 2),
  ('أله', 'أ', 2851, 1800, 114),
  ('سمو', 'س', 381, 350, 90);

INSERT INTO root_forms VALUES
  ('علم', 'عَٰلَمِين', 2),
  ('علم', 'عِلْم', 5),
  ('علم', 'عَلِيم', 3),
  ('أله', 'ٱللَّه', 2699);

INSERT INTO root_places VALUES
  ('علم', 2, 3, 3),
  ('علم', 1, 1, 2),
  ('علم', 1, 2, 4),
  ('علم', 2, 3, 1),
  ('علم', 2, 1, 1),
  ('علم', 2, 2, 2),
  ('علم', 2, 3, 2);

INSERT INTO names VALUES
  (1, 'إِبْرَٰهِيم', 'نبي الله، خليل الرحمن', 69, 63, 2),
  (2, 'ٱلْمَدِينَة', '', 4, 4, 1),
  (3, 'مَكَّة', NULL, 1, 1, 2);

INSERT INTO name_places VALUES
  (1, 2, 3, 2),
  (1, 1, 2, 3),
  (1, 1, 1, 1),
  (3, 1, 8, 1);

INSERT INTO nahw_chapters VALUES
  (3, 'المبتدأ والخبر', 'المبتدأ اسم مرفوع يُبتدأ به الكلام.', 'يأتي الخبر بعد المبتدأ فيتم به المعنى.', 61, 1),
  (4, 'الفاعل', 'الفاعل اسم مرفوع تقدمه فعل.', NULL, 60, 2),
  (5, 'الحال', NULL, NULL, 2, 3);

INSERT INTO nahw_places VALUES (3, 1, 1, 1), (3, 1, 1, 2), (4, 1, 1, 1), (5, 2, 3, 1), (5, 1, 2, 1);
INSERT INTO nahw_places
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 60)
  SELECT 3, 3, 10 + i / 3, 1 + i % 3 FROM n;
INSERT INTO nahw_places
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 59)
  SELECT 4, 3, 10 + i / 3, 1 + i % 3 FROM n;
