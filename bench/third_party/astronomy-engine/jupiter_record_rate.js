// Prints the mean cost in microseconds of one astronomy-engine Jupiter record:
// topocentric apparent place of date and the rotation axis, with "moons" also
// the four Galilean moons. Every record is taken at a new instant.
// Usage: node jupiter_record_rate.js [place|moons] [records]
'use strict';
const A = require('./astronomy.js');

const withMoons = process.argv[2] === 'moons';
const records = Number(process.argv[3] || 20000);
const observer = new A.Observer(50.0, 10.0, 0.0);
let sink = 0;

function run(count, ut) {
  for (let i = 0; i < count; ++i, ut += 0.013) {
    const time = A.MakeTime(ut);
    const place = A.Equator(A.Body.Jupiter, time, observer, true, true);
    const axis = A.RotationAxis(A.Body.Jupiter, time);
    sink += place.ra + axis.spin;
    if (withMoons) sink += A.JupiterMoons(time).io.x;
  }
}

run(records / 4, 8700.0);  // warm the compiler up first
const start = process.hrtime.bigint();
run(records, 8800.0);
const micros = Number(process.hrtime.bigint() - start) / 1000 / records;
process.stdout.write(`${micros} ${sink === 0 ? 0 : 1}\n`);
