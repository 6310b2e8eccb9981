-- A reading-plan file of the first version: page plans only, no day wards.
CREATE TABLE khatmas (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  title TEXT NOT NULL,
  plan_type TEXT NOT NULL,
  daily_pages INTEGER NOT NULL,
  duration_days INTEGER NOT NULL,
  start_date TEXT NOT NULL,
  completed_date TEXT,
  current_page INTEGER NOT NULL DEFAULT 1,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
);
CREATE TABLE khatma_days (
  khatma_id INTEGER NOT NULL,
  date TEXT NOT NULL,
  pages_read INTEGER NOT NULL DEFAULT 0,
  is_completed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (khatma_id, date)
);
INSERT INTO khatmas VALUES (1, 'ختمة رمضان', 'juz_per_day', 20, 30, '2025-03-01', NULL, 41, 1, '2025-03-01T08:00:00.000');
INSERT INTO khatmas VALUES (2, 'Old', 'hizb_per_day', 10, 60, '2024-01-01', '2024-03-01', 603, 0, '2024-01-01T08:00:00.000');
INSERT INTO khatma_days VALUES (1, '2025-03-01', 20, 1);
INSERT INTO khatma_days VALUES (1, '2025-03-02', 21, 1);
PRAGMA user_version = 1;
