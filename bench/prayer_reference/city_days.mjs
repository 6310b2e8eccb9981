// The reference library over the same work as the C++ benchmarks
// BM_PrayerTimesCityDaySingleCall and BM_PrayerTimesCityDayColdCache: 1,000
// places spread over latitudes -45..65 and all longitudes, fajr 18 and isha
// 17 degrees, dhuhr one minute later, every day of 2025 for each place.
// Prints nanoseconds per city-day, the median of ROUNDS timed rounds after a
// warm-up round.
import * as adhan from 'adhan';

const { Coordinates, CalculationParameters, PrayerTimes } = adhan;
const rounds = Number(process.env.ROUNDS || 5);

const places = [];
for (let i = 0; i < 1000; ++i)
  places.push(new Coordinates(-45 + (110 * ((i * 37) % 1000)) / 1000, -180 + (360 * ((i * 611) % 1000)) / 1000));
const parameters = new CalculationParameters('Other', 18, 17);
parameters.adjustments.dhuhr = 1;
const days = [];
for (let d = 0; d < 365; ++d) days.push(new Date(2025, 0, 1 + d));

let sink = 0;
function round() {
  const start = process.hrtime.bigint();
  for (const place of places)
    for (const day of days) {
      const times = new PrayerTimes(place, day, parameters);
      sink += times.fajr ? 1 : 0;
    }
  return Number(process.hrtime.bigint() - start) / (places.length * days.length);
}

round();
const samples = [];
for (let r = 0; r < rounds; ++r) samples.push(round());
samples.sort((a, b) => a - b);
console.log(`adhan 4.4.6 ns/city-day ${samples[Math.floor(samples.length / 2)].toFixed(1)} (sink ${sink % 7})`);
