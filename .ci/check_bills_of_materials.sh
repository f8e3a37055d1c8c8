#!/usr/bin/env bash
# Validates every bill of materials in RELEASE_DIR, each *.cdx.json, with CycloneDX's own library
# for JavaScript, installed into VALIDATOR_DIR (npm install --prefix, as .ci/run does): against
# CycloneDX 1.6's JSON schema, by the library's strict JSON validator (ajv, with the formats that
# the schema names), which knows SPDX's licence identifiers; and each licence expression, which
# the schema takes as any string, by SPDX's expression parser. Prints the verdict on each bill,
# and fails on any error, or on a folder without bills.
#
# usage: bash .ci/check_bills_of_materials.sh RELEASE_DIR VALIDATOR_DIR
set -euo pipefail
# shellcheck source=../shell/common.sh
. "$(dirname "$0")/../shell/common.sh"
(($# == 2)) || fail "usage: check_bills_of_materials.sh RELEASE_DIR VALIDATOR_DIR"
need node nodejs "validates the bills of materials"
[[ -d $2/node_modules/@cyclonedx/cyclonedx-library ]] ||
  fail "no CycloneDX library in $2: npm install --prefix $2 @cyclonedx/cyclonedx-library ajv" \
    "ajv-formats ajv-formats-draft2019 spdx-expression-parse"
mapfile -t bills < <(find "$1" -maxdepth 1 -type f -name '*.cdx.json' | LC_ALL=C sort)
((${#bills[@]})) || fail "$1 holds no bill of materials (*.cdx.json)"

node - "$(realpath "$2")" "${bills[@]}" <<'SCRIPT'
'use strict'
const fs = require('node:fs')
const path = require('node:path')
const [folder, ...bills] = process.argv.slice(2)
const installed = require('node:module').createRequire(path.join(folder, 'package.json'))
const { Validation } = installed('@cyclonedx/cyclonedx-library')
const parseExpression = installed('spdx-expression-parse')

// Every licence expression of a bill, wherever a component has one, with where it is.
function expressions (value, where, found) {
  if (Array.isArray(value)) {
    value.forEach((item, index) => expressions(item, `${where}[${index}]`, found))
  } else if (value !== null && typeof value === 'object') {
    for (const [key, item] of Object.entries(value)) {
      if (key === 'expression' && typeof item === 'string') found.push([`${where}.${key}`, item])
      else expressions(item, `${where}.${key}`, found)
    }
  }
  return found
}

async function main () {
  // CycloneDX 1.6, by the version's name, which the library's enumeration of versions holds.
  const validator = new Validation.JsonStrictValidator('1.6')
  let failed = 0
  for (const bill of bills) {
    const name = path.basename(bill)
    const text = fs.readFileSync(bill, 'utf8')
    const errors = await validator.validate(text)
    if (errors !== null) {
      console.log(`${name}: INVALID against CycloneDX ${validator.version}:`)
      console.log(JSON.stringify(errors, null, 2))
      failed++
      continue
    }
    const bom = JSON.parse(text)
    const bad = []
    const found = expressions(bom, '', [])
    for (const [where, expression] of found) {
      try {
        parseExpression(expression)
      } catch (error) {
        bad.push(`${where}: "${expression}" is no SPDX licence expression: ${error.message}`)
      }
    }
    if (bad.length) {
      console.log(`${name}: INVALID licence expressions:\n  ${bad.join('\n  ')}`)
      failed++
      continue
    }
    const components = (bom.components || []).length
    console.log(`${name}: valid CycloneDX ${validator.version} (strict JSON schema), ` +
      `${components} components, ${found.length} SPDX licence expressions that parse`)
  }
  console.log(`bills of materials: ${bills.length - failed} valid, ${failed} invalid`)
  process.exitCode = failed ? 1 : 0
}
main().catch((error) => {
  console.error(`FAIL: the validator cannot run: ${error.stack || error}`)
  process.exitCode = 1
})
SCRIPT
