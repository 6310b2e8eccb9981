-- A user's adhkar.db as an older asset (version 14) left it: other item ids,
-- one dua whose wording the newer asset changed, and the user tables with
-- bookmarks, counts, an exclusion list and tasbih state.
CREATE TABLE categories (id INTEGER PRIMARY KEY, name_ar TEXT NOT NULL, slug TEXT NOT NULL, icon TEXT,
  section TEXT, order_index INTEGER);
CREATE TABLE adhkar (id INTEGER PRIMARY KEY, category_id INTEGER, text_ar TEXT NOT NULL, count INTEGER,
  source TEXT, grade TEXT, reference TEXT, occasion_tags TEXT, benefit TEXT, source_type TEXT, text_norm TEXT,
  order_index INTEGER);
INSERT INTO categories VALUES (10, 'أذكار الصباح', 'morning', NULL, 'main', 1);
INSERT INTO categories VALUES (20, 'أدعية', 'duas', NULL, 'dua', 1);
INSERT INTO categories VALUES (30, 'أذكار النوم', 'sleep', NULL, 'main', 2);
INSERT INTO adhkar VALUES (101, 10, 'سُبْحَانَ اللَّهِ', 33, NULL, NULL, NULL, NULL, NULL, NULL, 'سبحان الله', 1);
INSERT INTO adhkar VALUES (102, 10, 'الْحَمْدُ لِلَّهِ', 33, NULL, NULL, NULL, NULL, NULL, NULL, 'الحمد لله', 2);
INSERT INTO adhkar VALUES (103, 20, 'أَسْتَغْفِرُ اللَّهَ', 3, NULL, NULL, NULL, NULL, NULL, NULL, 'استغفر الله', 1);
INSERT INTO adhkar VALUES (104, 30, 'اللَّهُ أَكْبَرُ', 34, NULL, NULL, NULL, NULL, NULL, NULL, 'الله اكبر', 1);
CREATE TABLE IF NOT EXISTS adhkar_bookmarks (item_id INTEGER PRIMARY KEY, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS adhkar_completion (day_key TEXT NOT NULL, item_id INTEGER NOT NULL, done_count INTEGER NOT NULL DEFAULT 0, updated_at INTEGER NOT NULL, PRIMARY KEY(day_key, item_id));
CREATE TABLE IF NOT EXISTS adhkar_state (k TEXT PRIMARY KEY, v TEXT);
CREATE TABLE IF NOT EXISTS adhkar_meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS idx_adhkar_completion_day ON adhkar_completion(day_key);
INSERT INTO adhkar_bookmarks VALUES (101, 1000);
INSERT INTO adhkar_bookmarks VALUES (103, 2000);
INSERT INTO adhkar_bookmarks VALUES (104, 3000);
INSERT INTO adhkar_completion VALUES ('2026-12-14', 101, 10, 5000);
INSERT INTO adhkar_completion VALUES ('2026-12-14', 103, 2, 5001);
INSERT INTO adhkar_completion VALUES ('2026-12-15', 104, 34, 5002);
INSERT INTO adhkar_state VALUES ('last_opened_category_id', '10');
INSERT INTO adhkar_state VALUES ('last_opened_item_id', '104');
INSERT INTO adhkar_state VALUES ('category_10_excluded', '102');
INSERT INTO adhkar_state VALUES ('tasbih_count', '17');
INSERT INTO adhkar_state VALUES ('tasbih_target', '100');
INSERT INTO adhkar_state VALUES ('tasbih_phrase_id', 'subhan_allah');
