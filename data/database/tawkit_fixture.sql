-- A small prayer-table database with the columns the prayer-times
-- repository reads: two Libyan cities (one without rows) and one city
-- elsewhere, with a few days of rows. The times are sample values for
-- tests, not a published timetable.
CREATE TABLE cities (
  id INTEGER PRIMARY KEY,
  country_code TEXT NOT NULL,
  city_code TEXT NOT NULL,
  name_ar TEXT NOT NULL,
  lat REAL,
  lng REAL
);
CREATE TABLE prayer_times (
  id INTEGER PRIMARY KEY,
  city_id INTEGER NOT NULL REFERENCES cities(id),
  month INTEGER NOT NULL,
  day INTEGER NOT NULL,
  fajr TEXT NOT NULL,
  shurouq TEXT NOT NULL,
  dhuhr TEXT NOT NULL,
  asr TEXT NOT NULL,
  maghrib TEXT NOT NULL,
  isha TEXT NOT NULL
);
INSERT INTO cities VALUES
  (1, 'LY', 'LY.TRIPOLI', 'طرابلس', 32.9029, 13.1803),
  (2, 'LY', 'LY.GHAT', 'غات', NULL, NULL),
  (3, 'DE', 'DE.BERLIN', 'برلين', 52.52, 13.405);
INSERT INTO prayer_times (city_id, month, day, fajr, shurouq, dhuhr, asr, maghrib, isha) VALUES
  (1, 1, 1, '06:21', '07:48', '12:47', '15:30', '17:46', '19:08'),
  (1, 1, 2, '06:21', '07:48', '12:47', '15:31', '17:47', '19:09'),
  (1, 2, 29, '06:08', '07:31', '12:53', '15:57', '18:16', '19:35'),
  (3, 1, 1, '06:20', '08:17', '12:16', '13:56', '16:05', '17:53');
