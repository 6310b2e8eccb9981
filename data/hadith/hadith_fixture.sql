-- Two small collections with placeholder texts (no real hadith), in the
-- shape of the installed hadith.db.
CREATE TABLE collections (
    id INTEGER NOT NULL PRIMARY KEY,
    name_ar TEXT NOT NULL,
    name_en TEXT NOT NULL,
    hadith_count INTEGER NOT NULL,
    slug TEXT
);
CREATE TABLE hadiths (
    id INTEGER NOT NULL PRIMARY KEY,
    collection_id INTEGER NOT NULL,
    number INTEGER NOT NULL,
    chapter_ar TEXT,
    title_ar TEXT,
    text_ar TEXT NOT NULL,
    narrator_ar TEXT,
    grade_ar TEXT,
    reference TEXT
);
INSERT INTO collections VALUES (7, 'مجموعة الاختبار الثانية', 'Second test collection', 4, NULL);
INSERT INTO collections VALUES (2, 'مجموعة الاختبار الأولى', 'First test collection', 6, 'first-test');
-- Stored out of number order, so ordering is the reader's work.
INSERT INTO hadiths VALUES (203, 2, 3, 'باب التجربة الأول', NULL, 'نص تجريبي ثالث', 'راوٍ تجريبي', 'درجة تجريبية', 'مرجع تجريبي 3');
INSERT INTO hadiths VALUES (201, 2, 1, 'باب التجربة الأول', 'عنوان تجريبي', 'نص تجريبي أول', 'راوٍ تجريبي', NULL, 'مرجع تجريبي 1');
INSERT INTO hadiths VALUES (202, 2, 2, 'باب التجربة الأول', NULL, 'نص تجريبي ثانٍ', NULL, NULL, NULL);
INSERT INTO hadiths VALUES (204, 2, 4, 'باب التجربة الثاني', NULL, 'نص تجريبي رابع', NULL, NULL, NULL);
INSERT INTO hadiths VALUES (205, 2, 5, 'باب التجربة الثاني', NULL, 'نص تجريبي خامس', NULL, NULL, NULL);
INSERT INTO hadiths VALUES (206, 2, 6, NULL, NULL, 'نص تجريبي سادس', NULL, NULL, NULL);
INSERT INTO hadiths VALUES (702, 7, 2, NULL, NULL, 'نص تجريبي من الثانية ٢', NULL, NULL, NULL);
INSERT INTO hadiths VALUES (701, 7, 1, NULL, NULL, 'نص تجريبي من الثانية ١', 'راوٍ تجريبي', NULL, NULL);
INSERT INTO hadiths VALUES (703, 7, 3, NULL, NULL, 'نص تجريبي من الثانية ٣', NULL, NULL, NULL);
INSERT INTO hadiths VALUES (704, 7, 4, NULL, NULL, 'نص تجريبي من الثانية ٤', NULL, NULL, NULL);
