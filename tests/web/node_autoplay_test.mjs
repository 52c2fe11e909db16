// The game built for the browser, run under node, plays the same two levels
// as the native build: the same levels, points, ads, events and store values,
// with level times within a small tolerance (the physics differs by
// floating-point rounding between the two compilers).
//
//   node node_autoplay_test.mjs NATIVE_TUMBLO WEB_TUMBLO_JS
// Exit 0: pass, 1: fail, 77: the web build is missing (and not required).
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [native, web] = process.argv.slice(2);
const required = process.env.TUMBLO_WEB_REQUIRED === "1";
const kTimeSlackSeconds = 1.0;
const kRunTimeoutMs = 240000;

if (!native || !web) {
  console.error("usage: node node_autoplay_test.mjs NATIVE_TUMBLO WEB_TUMBLO_JS");
  process.exit(2);
}
if (!existsSync(web)) {
  console.error(`${web} is missing: build it with scripts/web`);
  process.exit(required ? 1 : 77);
}

const scratch = mkdtempSync(join(tmpdir(), "tumblo-web-node-"));
function play(command, args, name) {
  const r = spawnSync(command, [...args, "--headless", "--autoplay", "--levels", "2", "--data-dir", join(scratch, name)],
                      { encoding: "utf8", timeout: kRunTimeoutMs, env: { ...process.env, TUMBLO_DATA_DIR: "" } });
  if (r.error) throw new Error(`${name}: ${r.error.message}`);
  if (r.status !== 0) throw new Error(`${name} exited with ${r.status}:\n${r.stdout}\n${r.stderr}`);
  const at = r.stdout.indexOf("autoplay summary");
  if (at < 0) throw new Error(`${name} printed no summary:\n${r.stdout}\n${r.stderr}`);
  return r.stdout.slice(at).trim().split("\n").map((l) => l.trim());
}

// "level 0: complete in 50.3 s, +100 points" -> its parts.
function parseLevel(line) {
  const m = /^level (\d+): (\S+) in ([\d.]+) s, ([+-]\d+) points(.*)$/.exec(line);
  return m && { level: Number(m[1]), result: m[2], seconds: Number(m[3]), points: m[4], rest: m[5] };
}

let failures = [];
try {
  const a = play(native, [], "native");
  const b = play("node", ["--no-experimental-fetch", web], "web");
  console.log("native:\n  " + a.join("\n  ") + "\nweb (node):\n  " + b.join("\n  "));
  if (a.length !== b.length) failures.push(`the summaries have ${a.length} and ${b.length} lines`);
  const levels = a.filter((l) => l.startsWith("level ")).length;
  if (levels !== 2) failures.push(`the native run completed ${levels} levels, not 2`);
  for (let i = 0; i < Math.min(a.length, b.length); ++i) {
    const la = parseLevel(a[i]), lb = parseLevel(b[i]);
    if (la && lb) {
      const same = la.level === lb.level && la.result === lb.result && la.points === lb.points && la.rest === lb.rest;
      if (!same) failures.push(`'${b[i]}' differs from '${a[i]}'`);
      if (Math.abs(la.seconds - lb.seconds) > kTimeSlackSeconds) {
        failures.push(`level ${la.level} took ${lb.seconds} s on the web, ${la.seconds} s natively`);
      }
    } else if (a[i] !== b[i]) {
      failures.push(`'${b[i]}' differs from '${a[i]}'`);
    }
  }
} catch (e) {
  failures.push(e.message);
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
if (failures.length) {
  for (const f of failures) console.error("FAIL: " + f);
  process.exit(1);
}
console.log("the web build plays like the native one");
