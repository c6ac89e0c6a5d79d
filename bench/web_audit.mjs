// Lighthouse's audit of the web game, as a phone (its default: a mid-range phone on a slow 4G
// link, simulated) and as a desktop, against the built site on the local server; prints the four
// category scores and what still fails, and keeps each whole report as JSON.
//
//   scripts/build-web && node bench/web_audit.mjs [RUNS]      (default 3 runs of each)
//
// Lighthouse 12.2.3 comes from web/package.json, the browser is Debian's chromium. A run's scores
// are the medians over RUNS; the reports of the last run land in build/web/audit/.
import { mkdir, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromiumPath, repoDir, serveSite } from '../web/tests/harness.mjs';

const runs = Number(process.argv[2] ?? 3);
const webDir = path.join(repoDir, 'web');
const reportDir = path.join(repoDir, 'build/web/audit');

// The packages live in web/node_modules, beside the browser tests' own.
const fromWeb = createRequire(path.join(webDir, 'package.json'));
const load = async (name) => import(pathToFileURL(fromWeb.resolve(name)).href);
const { default: lighthouse } = await load('lighthouse');
const { default: desktopConfig } = await load('lighthouse/core/config/desktop-config.js');
const chromeLauncher = await load('chrome-launcher');

const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
const forms = [
  { name: 'mobile', config: undefined },
  { name: 'desktop', config: desktopConfig },
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function audit(url, config) {
  const chrome = await chromeLauncher.launch({
    chromePath: chromiumPath(),
    chromeFlags: ['--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader'],
  });
  try {
    return (await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error' }, config)).lhr;
  } finally {
    await chrome.kill();
  }
}

// The audits that count towards a category and did not pass, with Lighthouse's title.
function failures(report) {
  const failed = new Set();
  for (const id of categories)
    for (const { id: auditId, weight } of report.categories[id].auditRefs) {
      const result = report.audits[auditId];
      if (weight > 0 && result.score !== null && result.score < 1) failed.add(`${auditId} (${result.displayValue ?? result.score})`);
    }
  return [...failed];
}

const server = await serveSite();
try {
  await mkdir(reportDir, { recursive: true });
  for (const { name, config } of forms) {
    const scores = Object.fromEntries(categories.map((id) => [id, []]));
    let report;
    for (let i = 0; i < runs; ++i) {
      report = await audit(server.url, config);
      for (const id of categories) scores[id].push(Math.round((report.categories[id].score ?? NaN) * 100));
    }
    await writeFile(path.join(reportDir, `${name}.json`), JSON.stringify(report, null, 1));
    const line = categories.map((id) => `${id} ${median(scores[id])}`).join(', ');
    const spread = `performance of each run: ${scores.performance.join(', ')}`;
    const lcp = report.audits['largest-contentful-paint'].displayValue;
    const fcp = report.audits['first-contentful-paint'].displayValue;
    console.log(`${name.padEnd(8)} ${line} (median of ${runs}; ${spread}); last run: FCP ${fcp}, LCP ${lcp}`);
    const failed = failures(report);
    if (failed.length) console.log(`         not passed: ${failed.join(', ')}`);
  }
  console.log(`Reports: ${reportDir}/{mobile,desktop}.json`);
} finally {
  await server.close();
}
