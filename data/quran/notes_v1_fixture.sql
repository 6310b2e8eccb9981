-- A notes file of the first schema, keyed in the older count of ayahs.
CREATE TABLE ayah_notes (surah INTEGER NOT NULL, ayah INTEGER NOT NULL, note TEXT NOT NULL DEFAULT '',
                         updated_at INTEGER NOT NULL, PRIMARY KEY (surah, ayah));
INSERT INTO ayah_notes VALUES (2, 178, 'A', 5);
INSERT INTO ayah_notes VALUES (2, 179, 'B', 7);
INSERT INTO ayah_notes VALUES (19, 40, '', 9);
INSERT INTO ayah_notes VALUES (19, 41, 'E', 1);
INSERT INTO ayah_notes VALUES (73, 17, 'F', 1);
INSERT INTO ayah_notes VALUES (2, 285, 'G', 1);
INSERT INTO ayah_notes VALUES (1, 7, 'H', 1);
PRAGMA user_version = 1;
