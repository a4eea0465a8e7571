// validate.js against the small hand-made package in fixtures/small and against
// copies of it with one fault each: the checker must pass the first and name the
// fault in every other.

'use strict'

const test = require('node:test')
const assert = require('node:assert')
const fs = require('fs')
const os = require('os')
const path = require('path')
const { spawnSync } = require('child_process')

const HERE = __dirname
const SMALL = path.join(HERE, 'fixtures', 'small')

function run(dir) {
  const result = spawnSync(process.execPath, [path.join(HERE, 'validate.js'), dir], { encoding: 'utf8' })
  return { code: result.status, stdout: result.stdout, stderr: result.stderr }
}

// A copy of the small package, changed by `change(dir)`.
function brokenCopy(change) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tables-'))
  for (const name of fs.readdirSync(SMALL)) fs.copyFileSync(path.join(SMALL, name), path.join(dir, name))
  change(dir)
  return dir
}

function editText(dir, file, from, to) {
  const p = path.join(dir, file)
  const text = fs.readFileSync(p, 'utf8')
  assert.ok(text.includes(from), `${file} has no ${JSON.stringify(from)} to replace`)
  fs.writeFileSync(p, text.replace(from, to))
}

function editDescriptor(dir, change) {
  const p = path.join(dir, 'datapackage.json')
  const descriptor = JSON.parse(fs.readFileSync(p, 'utf8'))
  change(descriptor)
  fs.writeFileSync(p, JSON.stringify(descriptor, null, 2))
}

const fieldOf = (d, resource, name) =>
  d.resources.find((r) => r.name === resource).schema.fields.find((f) => f.name === name)

test('the small package passes with its row counts', () => {
  const { code, stdout, stderr } = run(SMALL)
  assert.strictEqual(stderr, '')
  assert.strictEqual(stdout, 'daily: 3 rows\nprofiles: 2 rows\n')
  assert.strictEqual(code, 0)
})

const FAULTS = [
  {
    name: 'text in a number cell',
    change: (dir) => editText(dir, 'daily.csv', '0,1963-01-01,MRT,1.2,1,3.17,', '0,1963-01-01,MRT,1.2,1,3.1x,'),
    expect: /The value "3\.1x" in column "drain_mm_l1" is not type "number".*\(row 2, column 6\)/,
  },
  {
    name: 'a fraction in an integer cell',
    change: (dir) => editText(dir, 'daily.csv', ',-12,,85,0,0,', ',-1.5,,85,0,0,'),
    expect: /The value "-1\.5" in column "free_water_cm_l1" is not type "integer"/,
  },
  {
    name: 'a date that does not exist',
    change: (dir) => editText(dir, 'profiles.csv', '1,1963-01-02,2,C', '1,1963-02-30,2,C'),
    expect: /The value "1963-02-30" in column "sampling_date" is not type "date"/,
  },
  {
    name: 'a tube outside A/B/C',
    change: (dir) => editText(dir, 'profiles.csv', '1,1963-01-02,2,C', '1,1963-01-02,2,D'),
    expect: /The value "D" does not conform to the "enum" constraint for column "tube" \(row 3, column 4\)/,
  },
  {
    name: 'a profile record that does not exist',
    change: (dir) => editText(dir, 'daily.csv', ',,,1,"a=', ',,,7,"a='),
    expect: /daily: Foreign key "profile_record_l4" violation in row 4/,
  },
  {
    name: 'a repeated primary key',
    change: (dir) => editText(dir, 'profiles.csv', '\n1,1963-01-02,', '\n0,1963-01-02,'),
    expect: /profiles: Row 3 has an unique constraint violation in column "record"[^]*daily: foreign keys into "profiles" not resolved/,
  },
  {
    name: 'a row with one cell too many',
    change: (dir) => editText(dir, 'daily.csv', ',-12,,85,0,0,,,,\n', ',-12,,85,0,0,,,,,\n'),
    expect: /daily: The row with 19 values does not match the 18 fields/,
  },
  {
    name: 'a quote that is never closed',
    change: (dir) => fs.appendFileSync(path.join(dir, 'profiles.csv'), '2,"1963-01-03,3,A,,,,\n'),
    expect: /profiles: Data source parsing error/,
  },
  {
    name: 'columns in another order than the schema',
    change: (dir) => editText(dir, 'profiles.csv', 'record,sampling_date,', 'sampling_date,record,'),
    expect: /profiles: header \["sampling_date","record",.*does not match the schema fields \["record","sampling_date"/,
  },
  {
    name: 'a field without its required name',
    change: (dir) => editDescriptor(dir, (d) => { delete fieldOf(d, 'profiles', 'lysimeter').name }),
    expect: /Descriptor validation error[^]*\/resources\/1\/schema\/fields\/2/,
  },
  {
    name: 'a tabular resource without its required schema',
    change: (dir) => editDescriptor(dir, (d) => { delete d.resources[1].schema }),
    expect: /Descriptor validation error[^]*at \"\/resources\/1\" in descriptor/,
  },
  {
    name: 'a field type the table schema does not know',
    change: (dir) => editDescriptor(dir, (d) => { fieldOf(d, 'daily', 'precipitation_mm').type = 'decimal' }),
    expect: /Descriptor validation error[^]*\/resources\/0\/schema\/fields\/3/,
  },
  {
    name: 'a package that does not declare the tabular profile',
    change: (dir) => editDescriptor(dir, (d) => { d.profile = 'data-package' }),
    expect: /profile is "data-package", expected "tabular-data-package"/,
  },
  {
    name: 'a foreign key into a resource the package lacks',
    change: (dir) => editDescriptor(dir, (d) => {
      d.resources[0].schema.foreignKeys[0].reference.resource = 'profile'
    }),
    expect: /daily: foreign key \["profile_record_l1"\] refers to resource "profile", which the package does not have/,
  },
  {
    name: 'no datapackage.json',
    change: (dir) => fs.unlinkSync(path.join(dir, 'datapackage.json')),
    expect: /datapackage\.json: no such file/,
  },
]

for (const fault of FAULTS) {
  test(`fails on ${fault.name}`, () => {
    const dir = brokenCopy(fault.change)
    try {
      const { code, stdout, stderr } = run(dir)
      assert.strictEqual(code, 1, `exit code; stderr:\n${stderr}`)
      assert.strictEqual(stdout, '')
      assert.match(stderr, fault.expect)
    } finally {
      fs.rmSync(dir, { recursive: true, force: true })
    }
  })
}

test('wrong command line', () => {
  const result = spawnSync(process.execPath, [path.join(HERE, 'validate.js')], { encoding: 'utf8' })
  assert.strictEqual(result.status, 2)
  assert.match(result.stderr, /usage: node validate\.js DIR/)
})
