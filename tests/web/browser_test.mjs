// The browser build in headless Chromium (software WebGL2), touched like a
// phone: through the first-run profile and the menu into level 0, a picture
// of the level that is not one flat colour, then a reload that finds the
// saved progress, and a failed write to the browser's storage reported.
//
//   node browser_test.mjs BUILD_WEB_DIR OUTPUT_DIR
// Needs chromium (Debian) and puppeteer-core (scripts/setup --web puts it in
// the web cache; TUMBLO_PUPPETEER names its node_modules folder).
// Exit 0: pass, 1: fail, 77: something it needs is missing (and not required).
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve } from "../../scripts/web_server.mjs";

const [buildDir, outDir] = process.argv.slice(2);
const required = process.env.TUMBLO_WEB_REQUIRED === "1";
const chromium = process.env.TUMBLO_CHROMIUM || "/usr/bin/chromium";
const puppeteerDir = process.env.TUMBLO_PUPPETEER;
const kStepMs = 30000;     // one tap's target to appear
const kLoadMs = 120000;    // the page to load and start
const kWholeMs = 420000;   // everything
const kCloseLabels = ["Close ad", "Close"];

function missing(what) {
  console.error(what);
  process.exit(required ? 1 : 77);
}
if (!buildDir || !outDir) {
  console.error("usage: node browser_test.mjs BUILD_WEB_DIR OUTPUT_DIR");
  process.exit(2);
}
if (!existsSync(join(buildDir, "index.html"))) missing(`${buildDir}/index.html is missing: build it with scripts/web`);
if (!existsSync(chromium)) missing(`${chromium} is missing: run scripts/setup --web`);
if (!puppeteerDir || !existsSync(join(puppeteerDir, "puppeteer-core"))) {
  missing(`puppeteer-core is not installed${puppeteerDir ? " in " + puppeteerDir : ""}: run scripts/setup --web`);
}
const puppeteer = createRequire(join(puppeteerDir, "x.js"))("puppeteer-core");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const watchdog = setTimeout(() => {
  console.error(`FAIL: the browser test ran past ${kWholeMs / 1000} s`);
  process.exit(1);
}, kWholeMs);

const profile = mkdtempSync(join(tmpdir(), "tumblo-web-chromium-"));
const { server, url } = await serve(buildDir);
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  timeout: 60000,
  protocolTimeout: 60000,
  userDataDir: profile,  // one profile for the whole test: IndexedDB outlives a reload
  ignoreDefaultArgs: ["--mute-audio"],
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--autoplay-policy=user-gesture-required", "--no-first-run", "--no-default-browser-check"],
});
const log = [];
let failed = false;
function fail(message) {
  failed = true;
  console.error("FAIL: " + message);
}

try {
  const page = await browser.newPage();
  // A phone held sideways (16:9, the game's own shape).
  await page.setViewport({ width: 854, height: 480, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  const touch = await page.createCDPSession();
  let steps = 0;  // TUMBLO_WEB_TEST_STEPS=1 keeps a picture before every tap

  async function load() {
    await page.waitForFunction(() => window.tumbloState === "running" || window.tumbloState === "failed",
                               { timeout: kLoadMs });
    const state = await page.evaluate(() => window.tumbloState);
    if (state !== "running") throw new Error("the page did not start: " + state);
  }
  async function target(name) {
    const t = await page.evaluate((n) => Module.ccall("tumblo_web_tap_target", "string", ["string"], [n]), name);
    return t ? t.split(" ").map(Number) : null;
  }
  async function touchAt(x, y) {
    await touch.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    await sleep(120);
    await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
  // A full-screen ad's close button, by the labels it has had.
  async function closeButton() {
    for (const label of kCloseLabels) {
      const r = await target(label);
      if (r) return r;
    }
    return null;
  }
  // Touches the middle of `name` once it is drawn; a full-screen ad in the
  // way is closed first, as a player would.
  async function tap(name) {
    const end = Date.now() + kStepMs;
    for (;;) {
      const ad = await closeButton();
      if (ad && !kCloseLabels.includes(name)) {
        await touchAt(ad[0] + ad[2] / 2, ad[1] + ad[3] / 2);
        await sleep(400);
        continue;
      }
      const r = await target(name);
      // Like a player, touch it once it has stopped moving (the layout
      // makes room for banners as they arrive).
      await sleep(500);
      const still = r && (await target(name));
      if (r && still && still.every((v, i) => Math.abs(v - r[i]) < 0.5)) {
        if (process.env.TUMBLO_WEB_TEST_STEPS) {
          mkdirSync(outDir, { recursive: true });
          writeFileSync(join(outDir, `step-${String(++steps).padStart(2, "0")}-${name.replace(/\W/g, "_")}.png`),
                        await page.screenshot({ type: "png" }));
        }
        // Below the middle: at some shapes the top banner covers the top
        // of the profile's first field.
        await touchAt(r[0] + r[2] / 2, r[1] + r[3] * 0.7);
        await sleep(350);
        return;
      }
      if (Date.now() > end) throw new Error(`'${name}' was not on the screen within ${kStepMs / 1000} s`);
      await sleep(150);
    }
  }
  async function waitFor(name, ms) {
    const end = Date.now() + ms;
    while (!(await target(name))) {
      if (Date.now() > end) throw new Error(`'${name}' did not appear within ${ms / 1000} s`);
      await sleep(200);
    }
  }
  async function storeFile() {
    await page.waitForFunction(() => Module._tumblo_web_storage_busy() === 0, { timeout: kStepMs });
    return page.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/data/prefs.json")));
  }
  // Distinct colours in a grid of samples of the page's picture.
  async function colours(png) {
    return page.evaluate(async (b64) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      return seen.size;
    }, png.toString("base64"));
  }

  // Each launch opens with an app-open ad a moment after the start.
  async function appOpenAd() {
    const by = Date.now() + 15000;
    while (!(await closeButton()) && Date.now() < by) await sleep(150);
  }

  const started = Date.now();
  await page.goto(url, { timeout: kLoadMs });
  await load();
  console.log(`loaded and started in ${((Date.now() - started) / 1000).toFixed(1)} s`);

  // A phone's browser holds sound back until the first touch; headless
  // Chromium lets it play at once, so the check holds it back itself and
  // sees the first touch bring it on.
  const audio = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? "none");
  await page.evaluate(() => Module.SDL2?.audioContext?.suspend());
  const soundBefore = await audio();
  if (soundBefore !== "suspended") fail(`the game's sound is ${soundBefore}, not waiting for a touch`);

  // The first run: the app-open ad, the profile (typed on the keyboard a
  // phone would show), the garage, Mode 1, level 0.
  await appOpenAd();
  // The touch on a field brings up the phone's keyboard (the page's text
  // box takes the focus); a slip is typed and taken back.
  await tap("PlayerName");
  // The game takes the touch on its next frames, later on a busy machine.
  const keyboardUp = () =>
    page.waitForFunction(() => document.activeElement?.id === "keyboard", { timeout: 15000 })
      .then(() => true, () => false);
  if (!(await keyboardUp())) fail("touching the name field brought up no keyboard");
  await page.keyboard.type("Adx", { delay: 40 });
  await page.keyboard.press("Backspace");
  await sleep(100);
  await page.keyboard.type("a", { delay: 40 });
  const soundAfter = await audio();
  console.log(`sound: ${soundBefore} before the first touch, ${soundAfter} after it`);
  if (soundAfter !== "running") fail(`the sound is ${soundAfter} after the first touch`);
  await tap("PlayerAge");
  if (!(await keyboardUp())) fail("touching the age field brought up no keyboard");
  // Let the game move its focus to the age field before typing into it.
  await sleep(1000);
  await page.keyboard.type("30", { delay: 40 });
  for (const name of ["ProfileAvatarSave", "LogoSave", "Main_Menu_Buttons:start", "SelectFun",
                      "Main_Menu_Buttons:mode1", "LevelSelect:0"]) {
    await tap(name);
  }
  await waitFor("Drive_convas", 120000);
  await sleep(1500);
  // Two thumbs at once: the gas pedal and the right arrow.
  const gas = await target("##gas"), right = await target("##right");
  if (!gas || !right) {
    fail("the level shows no touch gas pedal and arrows");
  } else {
    const mid = (r) => ({ x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 });
    await touch.send("Input.dispatchTouchEvent",
                     { type: "touchStart", touchPoints: [{ ...mid(gas), id: 1 }, { ...mid(right), id: 2 }] });
    await sleep(600);
    const axes = await page.evaluate(() => [Module.ccall("tumblo_web_axis", "number", ["string"], ["Gas"]), Module.ccall("tumblo_web_axis", "number", ["string"], ["Steer"])]);
    await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    console.log(`two fingers on gas and right: Gas=${axes[0]} Steer=${axes[1]}`);
    if (axes[0] !== 1 || axes[1] !== 1) fail(`holding gas and right at once gave Gas=${axes[0]} Steer=${axes[1]}`);
  }
  mkdirSync(outDir, { recursive: true });
  const shot = await page.screenshot({ type: "png" });
  writeFileSync(join(outDir, "level0.png"), shot);
  const n = await colours(shot);
  console.log(`level 0 reached in ${((Date.now() - started) / 1000).toFixed(1)} s; its picture has ${n} colours`);
  if (n < 24) fail(`the level's picture has ${n} colours: it is (almost) flat`);

  // Progress survives a reload: the store read back from IndexedDB holds
  // what was saved (the profile panel is offered again on every launch, so
  // its flag is set afresh).
  const values = (text) => {
    const v = JSON.parse(text).values;
    delete v.Profilee;
    return JSON.stringify(v);
  };
  const before = await storeFile();
  const saved = JSON.parse(before).values;
  if (saved.PlayerName?.string !== "Ada" || saved.Mode1?.int !== 1 || saved.Truck_HaulerIsUnlock?.int !== 1) {
    fail("the saved store lacks the name, Mode1 or the owned truck: " + before);
  }
  await page.reload({ timeout: kLoadMs });
  await load();
  const after = await page.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/data/prefs.json")));
  if (values(after) !== values(before)) fail(`the store after the reload differs:\nbefore ${before}\nafter  ${after}`);
  else console.log("the reload kept the store: " + values(after));

  // A write the browser refuses is reported as a failed save.
  await page.evaluate(() => {
    const sync = Module.FS.syncfs;
    Module.FS.syncfs = (populate, done) => (populate ? sync(populate, done) : done(new Error("QuotaExceededError")));
  });
  await appOpenAd();
  const lines = log.length;
  await tap("ProfileAvatarSave");  // the profile is saved again
  let report;
  for (const by = Date.now() + 10000; !report && Date.now() < by; await sleep(200)) {
    report = log.slice(lines).find((l) => l.includes("to the browser's storage"));
  }
  if (!report || !report.includes("cannot save /data/prefs.json") || !report.includes("QuotaExceededError")) {
    fail("a refused write was not reported as a failed save; the page said:\n" + log.slice(lines).join("\n"));
  } else {
    console.log("reported: " + report);
  }
  // Turned upright (the menu now), the canvas fills the screen again.
  await page.setViewport({ width: 480, height: 854, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  await sleep(1500);
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const upright = await page.screenshot({ type: "png" });
  writeFileSync(join(outDir, "portrait.png"), upright);
  const uprightColours = await colours(upright);
  console.log(`upright: the canvas is ${canvas[0]}x${canvas[1]}, its picture has ${uprightColours} colours`);
  if (canvas[0] !== 480 || canvas[1] !== 854) fail(`upright, the canvas is ${canvas[0]}x${canvas[1]}, not 480x854`);
  if (uprightColours < 24) fail(`upright, the picture has ${uprightColours} colours: it is (almost) flat`);

} catch (e) {
  fail(e.message);
} finally {
  if (failed) console.error("the page's console:\n  " + log.slice(-40).join("\n  "));
  clearTimeout(watchdog);
  await browser.close().catch(() => {});
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
