-- A small study database: the tables the study stores read, with rows made
-- up for the tests (no real study content). Ayah numbers are Hafs numbers:
-- mushaf 2:1 covers Hafs 2:1 and 2:2, mushaf 2:5 is Hafs 2:6, surah 10 is
-- numbered alike in both readings.
CREATE TABLE qa_sets (id INTEGER PRIMARY KEY, title TEXT, description TEXT, count INTEGER, sort INTEGER);
INSERT INTO qa_sets VALUES (1, 'مجموعة ب', '<p>وصف&nbsp;المجموعة</p>', 2, 2), (2, 'مجموعة أ', 'null', 1, 1),
                           (3, 'مجموعة ج', NULL, 0, 2);
CREATE TABLE qa (id INTEGER PRIMARY KEY, set_id INTEGER, question TEXT, answer TEXT, options TEXT,
                 correct INTEGER, explanation TEXT);
INSERT INTO qa VALUES (10, 1, 'سؤال أول', 'جواب أول', '[1,"b"]', 1, NULL),
                      (11, 1, 'سؤال\nثان', NULL, 'not json', NULL, '   '),
                      (12, 2, NULL, 'جواب', '{"a":1}', NULL, '<b>شرح</b>');
CREATE TABLE qa_by_ayah (qa_id INTEGER, surah INTEGER, ayah INTEGER);
INSERT INTO qa_by_ayah VALUES (10, 2, 1), (10, 2, 2), (11, 2, 2), (12, 2, 6);

CREATE TABLE mutashabihat_notes (id INTEGER PRIMARY KEY, note_text TEXT, media TEXT, ayahs_ref TEXT);
INSERT INTO mutashabihat_notes VALUES (20, 'متشابه أول', '[{"type":"image","file":"a.webp"}]', '2:1, 2:2-3,x'),
                                      (21, 'متشابه ثان', 'bad json', '2:2');
CREATE TABLE mutashabihat_by_ayah (note_id INTEGER, surah INTEGER, ayah INTEGER);
INSERT INTO mutashabihat_by_ayah VALUES (20, 2, 2), (21, 2, 1), (21, 2, 2);

CREATE TABLE ahkam_notes (id INTEGER PRIMARY KEY, note_text TEXT, author TEXT, media TEXT, ayahs_ref TEXT);
INSERT INTO ahkam_notes VALUES
  (30, substr(replace(hex(zeroblob(100)), '0', 'ن'), 1, 160), 'مؤلف أ',
       '[{"type":"youtube","url":"https://www.youtube.com/embed/abc"}]', '2:6'),
  (31, 'حكم الربا الآية 5', 'مؤلف ب', '[{"type":"youtube","url":"https://www.youtube.com/embed/def"}]', ''),
  (32, 'قصير بلا وسائط', NULL, NULL, NULL);
CREATE TABLE ahkam_by_ayah (note_id INTEGER, surah INTEGER, ayah INTEGER);
INSERT INTO ahkam_by_ayah VALUES (30, 2, 6), (31, 2, 6), (32, 2, 6);

CREATE TABLE fatwas (id INTEGER PRIMARY KEY, title TEXT, question TEXT, answer TEXT, mufti TEXT, source_url TEXT,
                     ayahs_ref TEXT);
INSERT INTO fatwas VALUES (40, 'فتوى', 'س', 'ج', 'المفتي', 'https://www.islamqa.info/ar/answers/1', '2:6'),
                          (41, NULL, NULL, 'ج٢', NULL, '', NULL),
                          (42, 't', 'q', 'a', NULL, 'https://example.org/x', NULL);
CREATE TABLE fatwas_by_ayah (fatwa_id INTEGER, surah INTEGER, ayah INTEGER);
INSERT INTO fatwas_by_ayah VALUES (42, 2, 6), (41, 2, 6), (40, 2, 6);

CREATE TABLE nasekh (surah INTEGER, ayah INTEGER, book_id INTEGER, passage TEXT, book_name TEXT, author TEXT,
                     death_year INTEGER, part TEXT, page INTEGER);
INSERT INTO nasekh VALUES (2, 2, 2, 'نص ب', 'كتاب ب', 'مؤلف ب', NULL, NULL, NULL),
                          (2, 1, 5, 'نص أ', 'كتاب أ', 'مؤلف أ', 338, 'الأول', 12),
                          (2, 2, 1, '<br>', 'كتاب ج', 'مؤلف ج', NULL, NULL, NULL),
                          (112, 1, 0, 'جيد', 'كتاب', 'مؤلف', NULL, NULL, NULL),
                          (112, 1, 1, 'بلا كتاب', NULL, 'مؤلف', NULL, NULL, NULL);

CREATE TABLE asbab_books (book_id INTEGER PRIMARY KEY, title TEXT, author TEXT, death_year INTEGER, sort INTEGER);
INSERT INTO asbab_books VALUES (1, 'كتاب أ', 'مؤلف أ', 468, 2), (2, 'كتاب ب', 'مؤلف ب', NULL, 1);
CREATE TABLE asbab_entries (id INTEGER PRIMARY KEY, book_id INTEGER, surah INTEGER, ayah_from INTEGER,
                            ayah_to INTEGER, text TEXT);
INSERT INTO asbab_entries VALUES (50, 1, 2, 1, 1, 'ينتهي عند الأولى'), (51, 2, 2, 2, 4, 'يبدأ عند الأخيرة'),
                                 (52, 1, 2, 3, 5, 'خارج المدى'), (53, 2, 2, 1, 2, '&nbsp;');

CREATE TABLE surah_info (surah INTEGER, revelation_type TEXT, revelation_order INTEGER, introduction TEXT,
                         names TEXT, purposes TEXT, topics TEXT, virtues TEXT, prophet_guidance TEXT);
INSERT INTO surah_info VALUES (2, 'مدنية', 87, '<p>مقدمة</p>', NULL, 'null', '', 'فضل', NULL);

CREATE TABLE sarf (id INTEGER PRIMARY KEY, surah INTEGER, ayah INTEGER, book_id INTEGER, content TEXT,
                   book_name TEXT, book_author TEXT, page INTEGER);
INSERT INTO sarf VALUES
  (1, 10, 5, 1, 'مشترك', 'المجتبى من مشكل الإعراب', 'مؤلف م', NULL),
  (2, 10, 6, 1, 'مشترك', 'المجتبى من مشكل الإعراب', 'مؤلف م', NULL),
  (3, 10, 7, 1, 'مشترك', 'المجتبى من مشكل الإعراب', 'مؤلف م', NULL),
  (4, 10, 6, 2, 'خاص<br>بالسادسة', 'كتاب آخر', NULL, 3),
  (5, 10, 6, 3, 'خاص<br>بالسادسة', 'كتاب ثالث', 'مؤلف', NULL),
  (6, 10, 3, 4, 'من الثالثة', 'كتاب د', NULL, NULL),
  (7, 10, 4, 4, 'من الثالثة', 'كتاب د', NULL, NULL),
  (8, 10, 1, 5, 'من الأولى', 'كتاب هـ', NULL, NULL),
  (9, 10, 2, 5, 'من الأولى', 'كتاب هـ', NULL, NULL),
  (10, 10, 3, 5, 'من الأولى', 'كتاب هـ', NULL, NULL),
  (11, 10, 4, 5, 'من الأولى', 'كتاب هـ', NULL, NULL),
  (12, 2, 1, 6, 'أ', NULL, 'مؤلف و', NULL),
  (13, 2, 2, 6, 'ب', 'كتاب و', NULL, NULL),
  (14, 2, 2, 7, 'أ', 'كتاب ز', NULL, NULL),
  (15, 2, 6, 8, 'ممتد', 'كتاب ح', NULL, NULL),
  (16, 2, 7, 8, 'ممتد', 'كتاب ح', NULL, NULL);

CREATE TABLE balagha (id INTEGER PRIMARY KEY, note_text TEXT, source TEXT, book_name TEXT, media TEXT);
INSERT INTO balagha VALUES
  (60, 'ملاحظة بلاغية طويلة بما يكفي لتظهر في القائمة', 'مصدر', 'كتاب', NULL),
  (61, substr(replace(hex(zeroblob(20)), '0', 'ب'), 1, 25), NULL, NULL, NULL),
  (62, substr(replace(hex(zeroblob(20)), '0', 'ت'), 1, 26), NULL, NULL, NULL),
  (63, 'وقفات مع هذا الموضع في نص طويل بما يكفي', NULL, NULL, NULL);
CREATE TABLE balagha_by_ayah (note_id INTEGER, surah INTEGER, ayah INTEGER);
INSERT INTO balagha_by_ayah VALUES (62, 2, 2), (60, 2, 1), (60, 2, 2), (61, 2, 2), (63, 2, 1);

CREATE TABLE waqafat (id INTEGER PRIMARY KEY, note_text TEXT, source TEXT, book_name TEXT, media TEXT);
INSERT INTO waqafat VALUES
  (70, 'سورة البقرة ١', NULL, NULL, '[{"type":"youtube","url":"https://www.youtube.com/embed/w"}]'),
  (71, 'وقفة مكتوبة', 'مصدر', 'كتاب', NULL),
  (72, 'درس: 12 - التدبر', NULL, NULL, '[{"type":"youtube","url":"https://www.youtube.com/embed/v"}]');
CREATE TABLE waqafat_by_ayah (note_id INTEGER, surah INTEGER, ayah INTEGER);
INSERT INTO waqafat_by_ayah VALUES (70, 2, 1), (72, 2, 2), (71, 2, 2);
CREATE TABLE topic_notes (id INTEGER PRIMARY KEY, note_text TEXT, source TEXT, media TEXT);
INSERT INTO topic_notes VALUES (80, 'ملاحظة موضوعية', 'م', NULL);
CREATE TABLE topic_notes_by_ayah (note_id INTEGER, surah INTEGER, ayah INTEGER);
INSERT INTO topic_notes_by_ayah VALUES (80, 2, 1);

CREATE TABLE topics_by_ayah (topic_id INTEGER, topic_name TEXT, parent_id INTEGER, surah INTEGER, ayah INTEGER);
INSERT INTO topics_by_ayah VALUES (1, 'الصلاة', NULL, 1, 1), (1, 'الصلاة', NULL, 1, 2), (1, 'الصلاة', NULL, 2, 2),
                                  (1, 'الصلاة', NULL, 2, 1), (2, '<b>الإيمان</b>', 1, 2, 2), (3, 'الزكاة', NULL, 2, 1),
                                  (1, 'الصلاة', NULL, 2, 6);

CREATE TABLE meanings (id INTEGER PRIMARY KEY, surah INTEGER, ayah INTEGER, word_text TEXT, meaning TEXT,
                       book_name TEXT, book_author TEXT);
INSERT INTO meanings VALUES (90, 2, 2, 'كلمة ب', 'معنى ب', 'كتاب', 'مؤلف'), (91, 2, 1, 'كلمة أ', '<i>معنى</i> أ', NULL, NULL),
                            (92, 2, 3, 'كلمة ج', 'معنى ج', NULL, NULL),
                            (93, 3, 1, 'كلمة', 'معنى', NULL, NULL), (94, 3, 2, X'35', 'معنى', NULL, NULL);
