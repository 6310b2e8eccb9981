-- A file written by a later version of the program: one more column and an
-- extra table that this version does not know.
CREATE TABLE khatmas (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  title TEXT NOT NULL,
  plan_type TEXT NOT NULL,
  daily_pages INTEGER NOT NULL,
  daily_thumuns INTEGER NOT NULL DEFAULT 0,
  duration_days INTEGER NOT NULL,
  start_date TEXT NOT NULL,
  completed_date TEXT,
  current_page INTEGER NOT NULL DEFAULT 1,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  is_continuous INTEGER NOT NULL DEFAULT 0,
  reminder_mode TEXT DEFAULT 'none',
  reminder_prayer TEXT,
  reminder_offset_minutes INTEGER NOT NULL DEFAULT -5,
  reminder_time TEXT,
  uid TEXT,
  schema INTEGER NOT NULL DEFAULT 1,
  scope_kind TEXT,
  scope_from TEXT,
  scope_to TEXT,
  unit TEXT,
  amount INTEGER NOT NULL DEFAULT 0,
  snap TEXT,
  ward_starts TEXT,
  done_wards TEXT,
  read_through INTEGER NOT NULL DEFAULT 0,
  cycle INTEGER NOT NULL DEFAULT 0,
  mushaf_id TEXT,
  pages_left INTEGER,
  colour TEXT
);
CREATE UNIQUE INDEX khatmas_uid ON khatmas(uid);
CREATE TABLE khatma_days (
  khatma_id INTEGER NOT NULL,
  date TEXT NOT NULL,
  pages_read INTEGER NOT NULL DEFAULT 0,
  is_completed INTEGER NOT NULL DEFAULT 0,
  wards_done INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (khatma_id, date)
);
CREATE TABLE khatma_notes (khatma_id INTEGER NOT NULL, text TEXT NOT NULL);
INSERT INTO khatmas VALUES (9, 'Later', 'scoped', 0, 0, 3, '2025-06-01', NULL, 1, 1, '2025-06-01T05:00:00.000',
  0, 'fixed', NULL, -5, '21:30', '0123456789abcdef', 2, 'surah', '2:1', '2:30', 'ayah', 10, 'none',
  '2:1,2:11,2:21', 'AQ==', 0, 0, 'libya-tavel-qaloon', 4, 'green');
INSERT INTO khatma_days VALUES (9, '2025-06-01', 1, 1, 1);
INSERT INTO khatma_notes VALUES (9, 'keep me');
PRAGMA user_version = 6;
