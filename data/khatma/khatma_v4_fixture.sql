-- A reading-plan file of the fourth version: reminders and plan ids, no wards.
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
  uid TEXT
);
CREATE UNIQUE INDEX khatmas_uid ON khatmas(uid);
CREATE TABLE khatma_days (
  khatma_id INTEGER NOT NULL,
  date TEXT NOT NULL,
  pages_read INTEGER NOT NULL DEFAULT 0,
  is_completed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (khatma_id, date)
);
INSERT INTO khatmas VALUES (7, 'ورد الفجر', 'thumn_per_day', 0, 1, 480, '2025-01-10', NULL, 12, 1,
  '2025-01-10T05:00:00.000', 1, 'prayer', 'fajr', -10, NULL, '00112233aabbccdd');
INSERT INTO khatma_days VALUES (7, '2025-01-10', 2, 1);
PRAGMA user_version = 4;
