-- A small sayings pack: three sections on ayah 10:1 whose sayings
-- interleave, and 1,200 sayings on 10:7 to exercise note batching.
CREATE TABLE saying_sections (id INTEGER PRIMARY KEY, title TEXT, kind TEXT);
CREATE TABLE sayings (id INTEGER PRIMARY KEY, text TEXT NOT NULL, section_id INTEGER NOT NULL);
CREATE TABLE sayings_by_ayah (saying_id INTEGER NOT NULL, surah INTEGER NOT NULL, ayah INTEGER NOT NULL);
CREATE TABLE saying_notes (saying_id INTEGER NOT NULL, n INTEGER NOT NULL, kind TEXT, text TEXT);

INSERT INTO saying_sections VALUES
  (1, 'قوله تعالى: ﴿ٱلۡحَمۡدُ لِلَّهِ ۝٢﴾ ٢', ' تفسير '),
  (2, 'باب ﴿كلمات﴾', 'إجمال الباب'),
  (3, NULL, NULL);
INSERT INTO sayings VALUES
  (1, char(8207) || ' رواية أولى [^1] ' || char(8206), 1),
  (2, 'رواية ثانية', 2),
  (3, 'رواية ثالثة', 1);
INSERT INTO sayings_by_ayah VALUES (1, 10, 1), (2, 10, 1), (3, 10, 1), (1, 10, 2), (3, 11, 1);
INSERT INTO saying_notes VALUES
  (1, 2, 'commentary', 'تعليق ثان'),
  (1, 1, 'note', char(8207) || '  حاشية  ' || char(8206)),
  (3, 1, NULL, 'حاشية ثالثة');

WITH RECURSIVE c(x) AS (SELECT 100 UNION ALL SELECT x + 1 FROM c WHERE x < 1299)
INSERT INTO sayings SELECT x, 'رواية ' || x, 3 FROM c;
INSERT INTO sayings_by_ayah SELECT id, 10, 7 FROM sayings WHERE id >= 100;
INSERT INTO saying_notes SELECT id, 1, 'note', 'حاشية ' || id FROM sayings WHERE id >= 100;
