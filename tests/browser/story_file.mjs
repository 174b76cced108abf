// Story files for the tests, written byte for byte: Shift_JIS texts are Buffers.

// A story file line: texts quoted with their quotes doubled, numbers as they are.
export function storyLine(fields) {
  const parts = fields.map((f) => {
    if (typeof f === 'number') return Buffer.from(String(f));
    const bytes = Buffer.isBuffer(f) ? f : Buffer.from(f, 'latin1');
    return Buffer.concat([Buffer.from('"'), Buffer.from(bytes.toString('latin1').replaceAll('"', '""'), 'latin1'), Buffer.from('"')]);
  });
  const joined = [];
  parts.forEach((p, i) => { if (i) joined.push(Buffer.from(',')); joined.push(p); });
  joined.push(Buffer.from('\r\n'));
  return Buffer.concat(joined);
}

export function page({ message = '', links = [], timer = 0, timerTarget = 1 } = {}) {
  const fields = [message];
  for (let k = 0; k < 5; k++) {
    const [text, target] = links[k] ?? ['', 1];
    fields.push(text, target);
  }
  fields.push(timer, timerTarget);
  return fields;
}
