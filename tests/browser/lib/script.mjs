// One list of steps played by both the native headless driver (as its script text) and the page
// in the browser, so both games get the same input in the same frames.
//   { frames: N } | { down|move|up: [x, y] } | { drag: [x1, y1, x2, y2, steps] }
//   | { dump: NAME } | { screenshot: NAME }
// Coordinates are design units in the visible area, origin bottom-left, as the driver takes them.
export function scriptText(steps, pictureFile) {
  const lines = [];
  for (const step of steps) {
    if ("frames" in step) lines.push(`frames ${step.frames}`);
    else if ("down" in step) lines.push(`down ${step.down.join(" ")}`);
    else if ("move" in step) lines.push(`move ${step.move.join(" ")}`);
    else if ("up" in step) lines.push(`up ${step.up.join(" ")}`);
    else if ("drag" in step) lines.push(`drag ${step.drag.join(" ")}`);
    else if ("dump" in step) lines.push("dump");
    else if ("screenshot" in step) lines.push(`screenshot ${pictureFile(step.screenshot)}`);
    else throw new Error(`unknown step ${JSON.stringify(step)}`);
  }
  return lines.join("\n") + "\n";
}

// The names of the dumps in the order the steps take them.
export function dumpNames(steps) {
  return steps.filter((step) => "dump" in step).map((step) => step.dump);
}
