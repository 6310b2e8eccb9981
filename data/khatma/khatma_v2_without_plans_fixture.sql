-- A second-version file that lost its plan table but kept the day record.
CREATE TABLE khatma_days (
  khatma_id INTEGER NOT NULL,
  date TEXT NOT NULL,
  pages_read INTEGER NOT NULL DEFAULT 0,
  is_completed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (khatma_id, date)
);
INSERT INTO khatma_days VALUES (4, '2025-05-05', 3, 0);
PRAGMA user_version = 2;
