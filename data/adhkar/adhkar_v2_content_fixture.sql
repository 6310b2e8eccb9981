-- A small content database with the columns the repository reads. The texts
-- are placeholders of the form "نص <n>", not adhkar.
CREATE TABLE content_meta (key TEXT PRIMARY KEY, value);
CREATE TABLE text_units (id INTEGER PRIMARY KEY, text_ar TEXT, text_norm TEXT);
CREATE TABLE collections (id TEXT PRIMARY KEY, slug TEXT, title_ar TEXT, collection_type TEXT, review_status TEXT,
  sort_order INTEGER, is_browsable INTEGER, is_permanent INTEGER);
CREATE TABLE collection_chapters (id INTEGER PRIMARY KEY, collection_id TEXT, source_chapter_id TEXT, title_ar TEXT,
  sort_order INTEGER, review_status TEXT);
CREATE TABLE categories (id TEXT PRIMARY KEY, slug TEXT, section_id TEXT, parent_category_id TEXT, title_ar TEXT,
  subtitle_ar TEXT, category_type TEXT, home_visibility TEXT, review_status TEXT, home_priority INTEGER,
  sort_order INTEGER, is_discoverable INTEGER);
CREATE TABLE recitation_entries (id INTEGER PRIMARY KEY, entry_key TEXT, entry_fingerprint TEXT, text_unit_id INTEGER,
  context_key TEXT, display_title_ar TEXT, repeat_count INTEGER, verification_status TEXT,
  scholarly_review_status TEXT, benefit_display_ar TEXT, conflict_flags_json TEXT,
  preferred_source_attestation_id INTEGER);
CREATE TABLE entry_sources (id INTEGER PRIMARY KEY, recitation_entry_id INTEGER, collection_id TEXT,
  collection_chapter_id INTEGER, source_type TEXT, original_text_ar TEXT, reference_raw TEXT, benefit_raw TEXT,
  grade_raw TEXT, source_citation_raw TEXT, review_notes TEXT, is_preferred_for_display INTEGER, legacy_row_id INTEGER);
CREATE TABLE entry_categories (recitation_entry_id INTEGER, category_id TEXT, sort_order INTEGER, is_primary INTEGER);
CREATE TABLE recitation_entry_identity_aliases (old_entry_key TEXT, new_entry_key TEXT);

INSERT INTO content_meta VALUES ('content_version', '13');

-- 40 entries: 1..30 morning, 31..40 for the other cases.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
INSERT INTO text_units SELECT i, 'نص ' || i, 'نص ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
INSERT INTO recitation_entries SELECT i, 're_e' || i, 're/f' || i, i, 'ctx', '', NULL, 'checked', NULL, NULL, NULL,
  NULL FROM n;
-- The morning category holds entries 1..28 (the smallest count that passes).
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 28)
INSERT INTO entry_categories SELECT i, 'cat_sabah', 29 - i, 1 FROM n;

INSERT INTO categories VALUES
  ('cat_sabah', 'sabah', 'sec_daily', NULL, 'الصباح', NULL, 'routine', 'visible', 'ok', 1, 1, 1),
  ('cat_a', 'a', 'sec_prayer', 'cat_salah_parent', 'ب', NULL, 'topic', 'visible', 'ok', 2, 2, 1),
  ('cat_b', 'b', 'sec_prayer', NULL, 'أ', NULL, 'topic', 'visible', 'ok', 2, 2, 1),
  ('cat_hidden', 'h', 'sec_x', NULL, 'مخفي', NULL, 'topic', 'hidden', 'ok', 3, 3, 1),
  ('cat_future', 'f', 'sec_x', NULL, 'لاحقا', NULL, 'topic', 'visible', 'future_only', 3, 4, 1),
  ('cat_nullvis', 'nv', 'sec_x', NULL, 'بلا ظهور', NULL, 'topic', NULL, 'ok', 3, 5, 1),
  ('cat_closed', 'c', 'sec_prayer', 'cat_salah_parent', 'مغلق', NULL, 'topic', 'visible', 'ok', 3, 6, 0);

-- Entry 31 in two searchable categories (primary in cat_b), entry 32 only
-- hidden, entry 33 only in an undiscoverable one; entry 34 twice in cat_a.
INSERT INTO entry_categories VALUES (31, 'cat_a', 1, 0), (31, 'cat_b', 1, 1), (32, 'cat_hidden', 1, 1),
  (33, 'cat_closed', 1, 1), (34, 'cat_a', 2, 1), (34, 'cat_a', 3, 0), (35, 'cat_nullvis', 1, 1);

-- Entry 35: repeat count, review, benefit, flags and a preferred source;
-- entry 36 points to a missing source.
UPDATE recitation_entries SET repeat_count = 3, scholarly_review_status = 'reviewed', benefit_display_ar = 'فضل',
  conflict_flags_json = '["a", "b" ,""]', preferred_source_attestation_id = 100 WHERE id = 35;
UPDATE recitation_entries SET preferred_source_attestation_id = 999 WHERE id = 36;

INSERT INTO collections VALUES ('harvello_100', 'h100', 'مئة', 'book', NULL, 2, NULL, 1),
  ('book_x', 'x', 'كتاب', 'book', NULL, 1, 0, 1);
INSERT INTO collection_chapters VALUES
  (1, 'harvello_100', 's1', 'الدعاء للوالدين والأهل والذرية', 1, NULL),
  (2, 'harvello_100', 's2', 'فصل له شواهده', 2, NULL),
  (3, 'book_x', 'x1', 'فصل فارغ', 1, NULL),
  (4, 'book_x', 'x2', 'الدعاء للوالدين والأهل والذرية', 2, NULL);
UPDATE recitation_entries SET display_title_ar = 'نوح 28' WHERE id = 37;
UPDATE recitation_entries SET display_title_ar = 'الفرقان 74' WHERE id = 38;
UPDATE recitation_entries SET display_title_ar = 'عنوان آخر' WHERE id = 39;
INSERT INTO entry_sources VALUES
  (100, 35, 'book_x', NULL, 'book', 'نص 35', 'مرجع', 'فائدة', NULL, 'توثيق', NULL, 1, NULL),
  -- Harvello attestations without a chapter: 38 first, then 37, then 39.
  (200, 38, 'harvello_100', NULL, 'book', 'نص 38', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (201, 37, 'harvello_100', NULL, 'book', 'نص 37', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (202, 39, 'harvello_100', NULL, 'book', 'نص 39', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  -- Chapter 2 attests 40 and then 39 (twice).
  (203, 40, 'harvello_100', 2, 'book', 'نص 40', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (204, 39, 'harvello_100', 2, 'book', 'نص 39', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (205, 39, 'harvello_100', 2, 'book', 'نص 39', NULL, NULL, NULL, NULL, NULL, NULL, NULL);
-- Entry 38 also attested in the other book without a chapter.
INSERT INTO entry_sources VALUES (206, 38, 'book_x', NULL, 'book', 'نص 38', NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO entry_sources VALUES (207, 36, 'harvello_100', NULL, 'book', 'نص 36', NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO recitation_entry_identity_aliases VALUES ('re_old1', 're_e1'), ('re/f2', 're_e3'), ('legacy9', 're_e9');
