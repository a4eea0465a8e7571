#!/usr/bin/env node
// Reads an exported table folder (datapackage.json with its CSV files) the way a
// Frictionless user would: the descriptor is loaded strictly and checked against
// the tabular-data-package profile, then every resource is read with its values
// cast to the schema types and its foreign keys resolved against the resources
// they name.
//
//   node validate.js DIR
//
// Prints "<resource>: N rows" per resource and exits 0, or prints every error
// found and exits 1 (2 for a wrong command line). Each error is one line, with
// the library's detail (cell by cell, rule by rule) indented below it.

'use strict'

const fs = require('fs')
const path = require('path')
const { Package } = require('datapackage')

const PACKAGE_PROFILE = 'tabular-data-package'
const RESOURCE_PROFILE = 'tabular-data-resource'

// The library puts the detail of a failure in error.errors (descriptor
// validation, type mismatches per cell); flatten it into readable lines.
function describe(error, where) {
  const lines = []
  const prefix = where ? `${where}: ` : ''
  const head = error && error.message ? error.message : String(error)
  const at = []
  if (error && error.rowNumber !== undefined) at.push(`row ${error.rowNumber}`)
  if (error && error.columnNumber !== undefined) at.push(`column ${error.columnNumber}`)
  lines.push(prefix + head + (at.length ? ` (${at.join(', ')})` : ''))
  for (const inner of (error && error.errors) || []) {
    for (const line of describe(inner, where)) lines.push('  ' + line)
  }
  return lines
}

// The descriptor, beyond what strict loading already threw on: the declared
// profiles (the library validates against whatever profile the descriptor names)
// and foreign keys that name a resource the package does not have (reading would
// fail on a null there rather than report it).
function checkDescriptor(dataPackage) {
  const errors = []
  const descriptor = dataPackage.descriptor
  if (descriptor.profile !== PACKAGE_PROFILE) {
    errors.push([`datapackage.json: profile is ${JSON.stringify(descriptor.profile)}, ` +
      `expected "${PACKAGE_PROFILE}"`])
  }
  if (!dataPackage.valid) {
    for (const error of dataPackage.errors) errors.push(describe(error, 'datapackage.json'))
  }
  if (dataPackage.resources.length === 0) errors.push(['datapackage.json: no resources'])
  const names = new Set(dataPackage.resourceNames)
  for (const resource of dataPackage.resources) {
    const name = resource.name
    if (resource.descriptor.profile !== RESOURCE_PROFILE) {
      errors.push([`${name}: profile is ${JSON.stringify(resource.descriptor.profile)}, ` +
        `expected "${RESOURCE_PROFILE}"`])
    }
    if (!resource.tabular) {
      errors.push([`${name}: not a tabular resource`])
      continue
    }
    if (!resource.valid) {
      for (const error of resource.errors) errors.push(describe(error, name))
    }
    const schema = resource.schema
    if (!schema) {
      errors.push([`${name}: no table schema`])
      continue
    }
    if (!schema.valid) {
      for (const error of schema.errors) errors.push(describe(error, `${name} schema`))
    }
    for (const fk of schema.foreignKeys) {
      const target = fk.reference.resource
      if (target !== '' && !names.has(target)) {
        errors.push([`${name}: foreign key ${JSON.stringify(fk.fields)} refers to ` +
          `resource "${target}", which the package does not have`])
      }
    }
  }
  return errors
}

// The library only checks that every schema field has a column somewhere in the
// header; a file is read by position, so the order must match as well.
async function checkHeaders(resource) {
  const errors = []
  // The header row is only known after the first read.
  await resource.read({ cast: false, limit: 1 })
  const headers = resource.headers || []
  const fields = resource.schema.fieldNames
  if (headers.length !== fields.length || headers.some((h, i) => h !== fields[i])) {
    errors.push(`${resource.name}: header ${JSON.stringify(headers)} does not match ` +
      `the schema fields ${JSON.stringify(fields)}`)
  }
  return errors
}

// Reads all rows, cast and (unless told not to) with relations resolved.
// forceCast makes the library hand back an error in place of a failing row
// instead of stopping at the first one, so every bad row is reported. The row
// stream is read through its events: the library's own async iterator adds a
// listener per row and makes Node warn about a leak on long files.
async function readResource(resource, relations) {
  const errors = []
  let rows = 0
  const stream = await resource.iter({ cast: true, relations, forceCast: true, stream: true })
  await new Promise((resolve, reject) => {
    stream.on('data', (row) => {
      if (row instanceof Error) errors.push(describe(row, resource.name))
      else rows += 1
    })
    stream.on('end', resolve)
    stream.on('error', reject)
  })
  return { rows, errors }
}

// Referenced resources first, so that a fault in one is reported under its own
// name and not as a failure to resolve the keys that point into it.
function readingOrder(dataPackage) {
  const order = []
  const seen = new Set()
  const visit = (resource) => {
    if (seen.has(resource.name)) return
    seen.add(resource.name)
    for (const fk of resource.schema.foreignKeys) {
      const target = dataPackage.getResource(fk.reference.resource)
      if (target && target !== resource) visit(target)
    }
    order.push(resource)
  }
  dataPackage.resources.forEach(visit)
  return order
}

async function validateFolder(dir) {
  const descriptorPath = path.join(dir, 'datapackage.json')
  if (!fs.existsSync(descriptorPath)) return { errors: [[`${descriptorPath}: no such file`]], counts: [] }

  let dataPackage
  try {
    dataPackage = await Package.load(descriptorPath, { strict: true })
  } catch (error) {
    return { errors: [describe(error, 'datapackage.json')], counts: [] }
  }

  const errors = checkDescriptor(dataPackage)
  if (errors.length) return { errors, counts: [] }

  const counts = []
  const failed = new Set()
  for (const resource of readingOrder(dataPackage)) {
    const before = errors.length
    try {
      const headerErrors = await checkHeaders(resource)
      errors.push(...headerErrors.map((line) => [line]))
      if (headerErrors.length === 0) {
        const broken = resource.schema.foreignKeys
          .map((fk) => fk.reference.resource)
          .filter((name) => name !== resource.name && failed.has(name))
        for (const name of new Set(broken)) {
          errors.push([`${resource.name}: foreign keys into "${name}" not resolved, ` +
            `since "${name}" has errors`])
        }
        const { rows, errors: rowErrors } = await readResource(resource, broken.length === 0)
        errors.push(...rowErrors)
        counts.push([resource.name, rows])
      }
    } catch (error) {
      errors.push(describe(error, resource.name))
    }
    if (errors.length > before) failed.add(resource.name)
  }
  const position = (name) => dataPackage.resourceNames.indexOf(name)
  counts.sort((a, b) => position(a[0]) - position(b[0]))
  return { errors, counts }
}

async function main(argv) {
  if (argv.length !== 1) {
    process.stderr.write('usage: node validate.js DIR\n')
    return 2
  }
  const { errors, counts } = await validateFolder(argv[0])
  if (errors.length) {
    for (const lines of errors) process.stderr.write(lines.join('\n') + '\n')
    process.stderr.write(`${argv[0]}: ${errors.length} error(s)\n`)
    return 1
  }
  for (const [name, rows] of counts) process.stdout.write(`${name}: ${rows} rows\n`)
  return 0
}

if (require.main === module) {
  main(process.argv.slice(2)).then(
    (code) => { process.exitCode = code },
    (error) => {
      process.stderr.write(`${error && error.stack ? error.stack : error}\n`)
      process.exitCode = 1
    })
}

module.exports = { validateFolder }
