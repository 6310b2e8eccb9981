-- Cities and prayer rows for the prayer-times repository tests. The cities
-- are real places with their real coordinates; the prayer-time rows are
-- made-up test values (a pattern of the day number), not a published
-- timetable.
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
  (2, 'LY', 'LY.Benghazi', 'بنغازي', 32.1167, 20.0667),
  (3, 'LY', 'LY.MISRATA', 'مصراتة', 32.3754, 15.0925),
  (4, 'LY', 'LY.ZUWARA', 'زوارة', NULL, NULL),
  (10, 'DE', 'DE.BERLIN', 'برلين', 52.52, 13.405),
  (11, 'DE', 'DE.HAMBURG', 'هامبورغ', 53.5511, 9.9937),
  (12, 'DE', 'DE.MUNICH', 'ميونخ', 48.1351, 11.582),
  (20, 'EG', 'EG.CAIRO', 'القاهرة', 30.0444, 31.2357),
  (21, 'EG', 'EG.NEW_CAIRO', 'القاهرة الجديدة', 30.03, 31.47),
  (30, 'AE', 'AE.DUBAI', 'دبي', 25.2048, 55.2708),
  (40, 'TN', 'TN.SIDI_BOUZID', 'سيدي بوزيد', 35.0382, 9.4849),
  (50, 'TR', 'TR.ADAPAZARI', 'أدابازاري', NULL, NULL),
  (51, 'MA', 'MA.RABAT', 'الرباط', NULL, NULL),
  (60, 'NO', 'NO.HNEFOSS', 'Hønefoss', 60.16804, 10.25647),
  (61, 'DK', 'DK.FREDERIKSVRK', 'Frederiksværk', 55.97073, 12.02250);

-- Tripoli: every day of January and of February including the 29th.
WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 31)
INSERT INTO prayer_times (city_id, month, day, fajr, shurouq, dhuhr, asr, maghrib, isha)
  SELECT 1, 1, n, printf('06:%02d', n), printf('07:%02d', n), printf('12:%02d', n),
         printf('15:%02d', n), printf('17:%02d', n), printf('19:%02d', n) FROM d;
WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 29)
INSERT INTO prayer_times (city_id, month, day, fajr, shurouq, dhuhr, asr, maghrib, isha)
  SELECT 1, 2, n, printf('05:%02d', n), printf('06:%02d', n), printf('12:%02d', n),
         printf('15:%02d', n), printf('18:%02d', n), printf('19:%02d', n) FROM d;
-- Benghazi: only the first ten days of March, stored out of order.
WITH RECURSIVE d(n) AS (SELECT 10 UNION ALL SELECT n - 1 FROM d WHERE n > 1)
INSERT INTO prayer_times (city_id, month, day, fajr, shurouq, dhuhr, asr, maghrib, isha)
  SELECT 2, 3, n, printf('04:%02d', n), printf('06:%02d', n), printf('12:%02d', n),
         printf('15:%02d', n), printf('18:%02d', n), printf('19:%02d', n) FROM d;
