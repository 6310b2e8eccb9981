-- State left by an older version (schema version 3): counts without scopes,
-- routine progress and collection items under older keys. Resolving with
-- the maps the test builds: "re_old" -> "re_new", "re/fp_a" -> "re_a",
-- "legacy_b" -> "re_b".
CREATE TABLE adhkar_bookmarks_v2 (entry_key TEXT NOT NULL PRIMARY KEY, bookmarked_from_category_id TEXT,
  created_at INTEGER NOT NULL);
CREATE TABLE adhkar_completion_v2 (day_key TEXT NOT NULL, entry_key TEXT NOT NULL, done_count INTEGER NOT NULL DEFAULT 0,
  updated_at INTEGER NOT NULL, PRIMARY KEY (day_key, entry_key));
CREATE TABLE adhkar_routine_progress_v2 (routine_category_id TEXT NOT NULL, day_key TEXT NOT NULL,
  last_position INTEGER NOT NULL DEFAULT 0, completed_entry_keys_json TEXT NOT NULL DEFAULT '[]',
  routine_done INTEGER NOT NULL DEFAULT 0, updated_at INTEGER NOT NULL, PRIMARY KEY (routine_category_id, day_key));
CREATE TABLE adhkar_custom_collections_v2 (collection_id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL,
  sort_index INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
CREATE TABLE adhkar_custom_collection_items_v2 (collection_id TEXT NOT NULL, entry_key TEXT NOT NULL,
  position INTEGER NOT NULL, added_at INTEGER NOT NULL, PRIMARY KEY (collection_id, entry_key),
  UNIQUE (collection_id, position));
PRAGMA user_version = 3;

INSERT INTO adhkar_bookmarks_v2 VALUES ('re_old', 'cat_sabah', 11), ('re_new', 'cat_masaa', 22), ('re_keep', NULL, 33);

-- Day 1: an old count of 3 onto an existing 5; day 2: 3 onto 2.
INSERT INTO adhkar_completion_v2 VALUES
  ('2026-03-01', 're_old', 3, 100), ('2026-03-01', 're_new', 5, 101),
  ('2026-03-02', 're_old', 3, 102), ('2026-03-02', 're_new', 2, 103),
  ('2026-03-01', 'legacy_b', 4, 104), ('2026-03-01', 're_c', 1, 105), ('2026-03-01', 're_d', 7, 106);

-- The morning routine completed re_new and re_b on day 1; the after-prayer
-- routine completed re_b too; the evening list is not JSON.
INSERT INTO adhkar_routine_progress_v2 VALUES
  ('cat_sabah', '2026-03-01', 4, '["re/fp_a","re_a","re_old","legacy_b"]', 0, 200),
  ('cat_after_salah_daily', '2026-03-01', 1, '["re_b"]', 1, 201),
  ('cat_masaa', '2026-03-01', 2, 'not json', 0, 202);

INSERT INTO adhkar_custom_collections_v2 VALUES ('cc_1', 'أ', 0, 1, 1), ('cc_2', 'ب', 1, 2, 2);
-- cc_1 holds both the old and the new key of one entry; cc_2 only the old.
INSERT INTO adhkar_custom_collection_items_v2 VALUES
  ('cc_1', 're_old', 0, 10), ('cc_1', 're_x', 1, 11), ('cc_1', 're_new', 2, 12),
  ('cc_2', 're_y', 0, 20), ('cc_2', 're_old', 1, 21);
