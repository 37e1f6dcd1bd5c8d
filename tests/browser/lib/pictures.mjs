// Compares two screenshots of the same frame: a pixel differs when one of its colour channels is
// further apart than `channelTolerance`; the pictures match when no more than `maxDifferingShare`
// of the pixels differ. Two GL drivers rasterise edges and blend a little differently, so an exact
// match is not asked for; another screen, a moved piece or a wrong colour differs far beyond it.
export function comparePictures(want, got, { channelTolerance, maxDifferingShare }) {
  if (want.width !== got.width || want.height !== got.height) {
    return { matches: false, reason: `sizes differ: ${want.width}x${want.height} and ${got.width}x${got.height}` };
  }
  const pixels = want.width * want.height;
  const diff = Buffer.alloc(pixels * 4);
  let differing = 0, largest = 0;
  for (let i = 0; i < pixels; ++i) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) worst = Math.max(worst, Math.abs(want.data[i * 4 + c] - got.data[i * 4 + c]));
    largest = Math.max(largest, worst);
    const differs = worst > channelTolerance;
    differing += differs;
    // The diff picture: differing pixels in red over a faint copy of the expected one.
    const grey = Math.round((want.data[i * 4] + want.data[i * 4 + 1] + want.data[i * 4 + 2]) / 12);
    diff[i * 4] = differs ? 255 : grey;
    diff[i * 4 + 1] = differs ? 0 : grey;
    diff[i * 4 + 2] = differs ? 0 : grey;
    diff[i * 4 + 3] = 255;
  }
  const share = differing / pixels;
  const matches = share <= maxDifferingShare;
  return {
    matches,
    differing,
    share,
    largest,
    diff: { width: want.width, height: want.height, data: diff },
    reason: `${differing} of ${pixels} pixels (${(share * 100).toFixed(3)} %) differ by more than ${channelTolerance} in a channel (largest difference ${largest}); at most ${(maxDifferingShare * 100).toFixed(3)} % may`,
  };
}
