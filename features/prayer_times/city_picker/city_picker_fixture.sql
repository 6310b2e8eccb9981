-- A few real places with their real coordinates for the city picker tests.
-- The Libyan rows are made-up test values (a pattern of the day number),
-- not a published timetable. Zuwara has no rows, so the Libyan list leaves
-- it out.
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
  (2, 'LY', 'LY.BENGHAZI', 'بنغازي', 32.1167, 20.0667),
  (3, 'LY', 'LY.MISRATA', 'مصراتة', 32.3754, 15.0925),
  (4, 'LY', 'LY.SABHA', 'سبها', 27.0377, 14.4283),
  (5, 'LY', 'LY.ZUWARA', 'زوارة', 32.9312, 12.082),
  (20, 'EG', 'EG.CAIRO', 'القاهرة', 30.0444, 31.2357),
  (21, 'EG', 'EG.ALEXANDRIA', 'الإسكندرية', 31.2001, 29.9187),
  (30, 'TR', 'TR.ISTANBUL', 'إسطنبول', 41.0082, 28.9784),
  (31, 'TR', 'TR.ANKARA', 'أنقرة', 39.9334, 32.8597),
  (40, 'TN', 'TN.TUNIS', 'تونس', 36.8065, 10.1815);

-- Every Libyan city but Zuwara: the ten first days of March.
WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 10),
     c(id, h) AS (VALUES (1, 5), (2, 4), (3, 5), (4, 5))
INSERT INTO prayer_times (city_id, month, day, fajr, shurouq, dhuhr, asr, maghrib, isha)
  SELECT c.id, 3, d.n, printf('%02d:%02d', c.h, 10 + d.n), printf('%02d:%02d', c.h + 1, 30 + d.n),
         printf('12:%02d', c.id * 5), printf('15:%02d', 40 + c.id), printf('18:%02d', 10 + c.id * 3),
         printf('19:%02d', 30 + c.id * 4)
  FROM d, c;
