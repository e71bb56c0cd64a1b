// The art ships as its SVG sources (a few kilobytes each, where pictures would be
// megabytes) and is drawn on the page's canvas by our own SVG renderer below, each picture
// when the game first wants it, at the device's own scale: nothing is decoded ahead.
// The page's loader fetches the art as one file (window.tuftonArtTexts): here its files go
// into /assets/art for the program. Art packed with the program is found there already.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  var texts = typeof window !== 'undefined' && window.tuftonArtTexts;
  if (!texts) return;
  window.tuftonArtTexts = null;
  FS.mkdirTree('/assets/art');
  Object.keys(texts).forEach(function (name) { FS.writeFile('/assets/art/' + name, texts[name]); });
});

// Our own SVG renderer on the page's canvas: the shapes, paints and transforms our art is
// drawn with (circle, ellipse, rect, line, polygon, polyline, path, g; solid colours and
// linear and radial gradients in the shape's box; fill and stroke with their opacities,
// widths, caps, joins and dashes; translate, rotate, scale, matrix), drawn at once, with
// nothing decoded ahead of time.
var tuftonSvg = (function () {
  var parsed = new Map();  // svg text -> {root, width, height, gradients}
  var probe = null;        // a context that turns any CSS colour into #rrggbb

  function number(v, fallback) {
    var n = parseFloat(v);
    return isFinite(n) ? n : fallback;
  }
  // A length that may be a percentage (of 1, for gradient coordinates in the box).
  function fraction(v, fallback) {
    if (v == null || v === '') return fallback;
    var s = String(v).trim();
    return s.endsWith('%') ? parseFloat(s) / 100 : number(s, fallback);
  }
  function parse(text) {
    var hit = parsed.get(text);
    if (hit) return hit;
    var doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    var root = doc.documentElement;
    if (!root || root.nodeName !== 'svg' || doc.getElementsByTagName('parsererror').length) return null;
    var vb = (root.getAttribute('viewBox') || '').trim().split(/[\s,]+/).map(Number);
    var width = number(root.getAttribute('width'), vb.length === 4 ? vb[2] : 0);
    var height = number(root.getAttribute('height'), vb.length === 4 ? vb[3] : 0);
    var gradients = {};
    ['linearGradient', 'radialGradient'].forEach(function (kind) {
      var list = root.getElementsByTagName(kind);
      for (var i = 0; i < list.length; ++i) if (list[i].id) gradients[list[i].id] = list[i];
    });
    hit = { root: root, width: width, height: height, viewBox: vb.length === 4 && vb[2] > 0 && vb[3] > 0 ? vb : null, gradients: gradients };
    parsed.set(text, hit);
    return hit;
  }

  function colour(g, value, alpha) {
    if (!probe) probe = g;
    var saved = probe.fillStyle;
    probe.fillStyle = '#000';
    probe.fillStyle = value;
    var c = probe.fillStyle;
    probe.fillStyle = saved;
    if (alpha >= 1) return c;
    if (c[0] === '#' && c.length === 7)
      return 'rgba(' + parseInt(c.substr(1, 2), 16) + ',' + parseInt(c.substr(3, 2), 16) + ',' + parseInt(c.substr(5, 2), 16) + ',' + alpha + ')';
    var m = /rgba?\(([^)]*)\)/.exec(c);
    if (m) {
      var p = m[1].split(',').map(Number);
      return 'rgba(' + p[0] + ',' + p[1] + ',' + p[2] + ',' + (p.length > 3 ? p[3] : 1) * alpha + ')';
    }
    return c;
  }

  function applyTransform(g, text) {
    if (!text) return;
    var re = /(matrix|translate|scale|rotate|skewX|skewY)\s*\(([^)]*)\)/g, m;
    while ((m = re.exec(text))) {
      var a = m[2].trim().split(/[\s,]+/).map(Number);
      switch (m[1]) {
        case 'matrix': g.transform(a[0], a[1], a[2], a[3], a[4], a[5]); break;
        case 'translate': g.translate(a[0] || 0, a[1] || 0); break;
        case 'scale': g.scale(a[0], a.length > 1 ? a[1] : a[0]); break;
        case 'rotate':
          if (a.length >= 3) g.translate(a[1], a[2]);
          g.rotate((a[0] * Math.PI) / 180);
          if (a.length >= 3) g.translate(-a[1], -a[2]);
          break;
        case 'skewX': g.transform(1, 0, Math.tan((a[0] * Math.PI) / 180), 1, 0, 0); break;
        case 'skewY': g.transform(1, Math.tan((a[0] * Math.PI) / 180), 0, 1, 0, 0); break;
      }
    }
  }

  // Every point a path's commands name (end and control points): its box, for gradients.
  function pathBox(d) {
    var tokens = d.match(/[a-zA-Z]|[-+]?(?:\d*\.\d+|\d+\.?)(?:[eE][-+]?\d+)?/g) || [];
    var x = 0, y = 0, sx = 0, sy = 0, cmd = 'M', i = 0, xs = [], ys = [];
    var take = function () { return Number(tokens[i++]); };
    var at = function (px, py) { xs.push(px); ys.push(py); };
    while (i < tokens.length) {
      if (/[a-zA-Z]/.test(tokens[i])) cmd = tokens[i++];
      var rel = cmd === cmd.toLowerCase(), c = cmd.toUpperCase();
      var ox = rel ? x : 0, oy = rel ? y : 0;
      if (c === 'Z') { x = sx; y = sy; continue; }
      if (i >= tokens.length) break;
      if (c === 'M' || c === 'L' || c === 'T') {
        x = ox + take(); y = oy + take(); at(x, y);
        if (c === 'M') { sx = x; sy = y; cmd = rel ? 'l' : 'L'; }
      } else if (c === 'H') { x = ox + take(); at(x, y); }
      else if (c === 'V') { y = oy + take(); at(x, y); }
      else if (c === 'C') { at(ox + take(), oy + take()); at(ox + take(), oy + take()); x = ox + take(); y = oy + take(); at(x, y); }
      else if (c === 'S' || c === 'Q') { at(ox + take(), oy + take()); x = ox + take(); y = oy + take(); at(x, y); }
      else if (c === 'A') {
        var rx = take(), ry = take(); take(); take(); take();
        x = ox + take(); y = oy + take();
        at(x - rx, y - ry); at(x + rx, y + ry);
      } else i++;
    }
    if (!xs.length) return null;
    var x0 = Math.min.apply(null, xs), y0 = Math.min.apply(null, ys);
    return { x: x0, y: y0, w: Math.max.apply(null, xs) - x0, h: Math.max.apply(null, ys) - y0 };
  }

  function shape(el) {
    var a = function (n, f) { return number(el.getAttribute(n), f); };
    var p = new Path2D(), box = null;
    switch (el.nodeName) {
      case 'circle': {
        var cx = a('cx', 0), cy = a('cy', 0), r = a('r', 0);
        if (r <= 0) return null;
        p.arc(cx, cy, r, 0, 2 * Math.PI);
        box = { x: cx - r, y: cy - r, w: 2 * r, h: 2 * r };
        break;
      }
      case 'ellipse': {
        var ex = a('cx', 0), ey = a('cy', 0), erx = a('rx', 0), ery = a('ry', 0);
        if (erx <= 0 || ery <= 0) return null;
        p.ellipse(ex, ey, erx, ery, 0, 0, 2 * Math.PI);
        box = { x: ex - erx, y: ey - ery, w: 2 * erx, h: 2 * ery };
        break;
      }
      case 'rect': {
        var x = a('x', 0), y = a('y', 0), w = a('width', 0), h = a('height', 0);
        if (w <= 0 || h <= 0) return null;
        var rx = el.hasAttribute('rx') ? a('rx', 0) : a('ry', 0), ry = el.hasAttribute('ry') ? a('ry', 0) : rx;
        rx = Math.min(Math.max(rx, 0), w / 2);
        ry = Math.min(Math.max(ry, 0), h / 2);
        if (rx > 0 && ry > 0) {
          // The four corners as quarter ellipses.
          var k = 0.5522847498;
          p.moveTo(x + rx, y);
          p.lineTo(x + w - rx, y);
          p.bezierCurveTo(x + w - rx + k * rx, y, x + w, y + ry - k * ry, x + w, y + ry);
          p.lineTo(x + w, y + h - ry);
          p.bezierCurveTo(x + w, y + h - ry + k * ry, x + w - rx + k * rx, y + h, x + w - rx, y + h);
          p.lineTo(x + rx, y + h);
          p.bezierCurveTo(x + rx - k * rx, y + h, x, y + h - ry + k * ry, x, y + h - ry);
          p.lineTo(x, y + ry);
          p.bezierCurveTo(x, y + ry - k * ry, x + rx - k * rx, y, x + rx, y);
          p.closePath();
        } else {
          p.rect(x, y, w, h);
        }
        box = { x: x, y: y, w: w, h: h };
        break;
      }
      case 'line': {
        var x1 = a('x1', 0), y1 = a('y1', 0), x2 = a('x2', 0), y2 = a('y2', 0);
        p.moveTo(x1, y1);
        p.lineTo(x2, y2);
        box = { x: Math.min(x1, x2), y: Math.min(y1, y2), w: Math.abs(x2 - x1), h: Math.abs(y2 - y1) };
        break;
      }
      case 'polygon':
      case 'polyline': {
        var v = (el.getAttribute('points') || '').trim().split(/[\s,]+/).map(Number);
        if (v.length < 4) return null;
        var xs = [], ys = [];
        for (var i = 0; i + 1 < v.length; i += 2) {
          if (i === 0) p.moveTo(v[i], v[i + 1]); else p.lineTo(v[i], v[i + 1]);
          xs.push(v[i]);
          ys.push(v[i + 1]);
        }
        if (el.nodeName === 'polygon') p.closePath();
        var px = Math.min.apply(null, xs), py = Math.min.apply(null, ys);
        box = { x: px, y: py, w: Math.max.apply(null, xs) - px, h: Math.max.apply(null, ys) - py };
        break;
      }
      case 'path': {
        var d = el.getAttribute('d') || '';
        if (!d.trim()) return null;
        p = new Path2D(d);
        box = pathBox(d);
        break;
      }
      default:
        return null;
    }
    return { path: p, box: box };
  }

  function gradientPaint(g, art, grad, box, alpha) {
    if (!box || !(box.w > 0) || !(box.h > 0)) return null;
    var stops = grad.getElementsByTagName('stop');
    // A gradient may take its stops from another (href).
    var href = grad.getAttribute('href') || grad.getAttribute('xlink:href');
    if (!stops.length && href && art.gradients[href.replace(/^#/, '')]) stops = art.gradients[href.replace(/^#/, '')].getElementsByTagName('stop');
    var user = grad.getAttribute('gradientUnits') === 'userSpaceOnUse';
    var f = function (n, def) { return fraction(grad.getAttribute(n), def); };
    var paint;
    if (grad.nodeName === 'linearGradient') paint = g.createLinearGradient(f('x1', 0), f('y1', 0), f('x2', 1), f('y2', 0));
    else {
      var cx = f('cx', 0.5), cy = f('cy', 0.5);
      paint = g.createRadialGradient(f('fx', cx), f('fy', cy), 0, cx, cy, Math.max(0, f('r', 0.5)));
    }
    var last = 0;
    for (var i = 0; i < stops.length; ++i) {
      var s = stops[i];
      var offset = Math.min(1, Math.max(last, fraction(s.getAttribute('offset'), 0)));
      last = offset;
      var so = number(s.getAttribute('stop-opacity'), 1);
      paint.addColorStop(offset, colour(g, s.getAttribute('stop-color') || '#000', so * alpha));
    }
    return { paint: paint, user: user };
  }

  function paintShape(g, art, el, style, geometry, stroke) {
    var value = stroke ? style.stroke : style.fill;
    if (!value || value === 'none') return;
    var alpha = style.opacity * (stroke ? style.strokeOpacity : style.fillOpacity);
    if (alpha <= 0) return;
    var url = /url\(\s*#([^)\s]+)\s*\)/.exec(value);
    if (stroke) {
      g.lineWidth = style.strokeWidth;
      g.lineCap = style.lineCap;
      g.lineJoin = style.lineJoin;
      g.setLineDash(style.dash || []);
    }
    if (url) {
      var grad = art.gradients[url[1]];
      var made = grad && gradientPaint(g, art, grad, geometry.box, alpha);
      if (!made) return;
      if (made.user || stroke) {
        // (A stroke takes the gradient in user space; our art strokes with colours.)
        g[stroke ? 'strokeStyle' : 'fillStyle'] = made.paint;
        if (stroke) g.stroke(geometry.path); else g.fill(geometry.path, style.fillRule);
        return;
      }
      // In the shape's box: the gradient is drawn in the box's own units.
      var b = geometry.box;
      g.save();
      g.transform(b.w, 0, 0, b.h, b.x, b.y);
      var unit = new Path2D();
      unit.addPath(geometry.path, new DOMMatrix([1 / b.w, 0, 0, 1 / b.h, -b.x / b.w, -b.y / b.h]));
      g.fillStyle = made.paint;
      g.fill(unit, style.fillRule);
      g.restore();
      return;
    }
    var c = colour(g, value, alpha);
    if (stroke) {
      g.strokeStyle = c;
      g.stroke(geometry.path);
    } else {
      g.fillStyle = c;
      g.fill(geometry.path, style.fillRule);
    }
  }

  function inherit(el, parent) {
    var s = Object.assign({}, parent);
    var a = function (n) { return el.getAttribute(n); };
    if (a('fill') !== null) s.fill = a('fill');
    if (a('stroke') !== null) s.stroke = a('stroke');
    if (a('stroke-width') !== null) s.strokeWidth = number(a('stroke-width'), 1);
    if (a('fill-opacity') !== null) s.fillOpacity = number(a('fill-opacity'), 1);
    if (a('stroke-opacity') !== null) s.strokeOpacity = number(a('stroke-opacity'), 1);
    if (a('stroke-linecap') !== null) s.lineCap = a('stroke-linecap');
    if (a('stroke-linejoin') !== null) s.lineJoin = a('stroke-linejoin');
    if (a('fill-rule') !== null) s.fillRule = a('fill-rule') === 'evenodd' ? 'evenodd' : 'nonzero';
    if (a('stroke-dasharray') !== null) {
      var dash = a('stroke-dasharray').trim();
      s.dash = dash === 'none' ? null : dash.split(/[\s,]+/).map(Number);
    }
    // Opacity multiplies into each shape below (as the desktop's rasteriser does it).
    if (a('opacity') !== null) s.opacity = parent.opacity * number(a('opacity'), 1);
    return s;
  }

  function draw(g, art, el, style) {
    var name = el.nodeName;
    if (name === 'defs' || name === 'linearGradient' || name === 'radialGradient' || name === 'title' ||
        name === 'desc' || name === 'metadata' || name === 'style') return;
    if (el.getAttribute('display') === 'none' || el.getAttribute('visibility') === 'hidden') return;
    var s = inherit(el, style);
    g.save();
    applyTransform(g, el.getAttribute('transform'));
    if (name === 'g' || name === 'svg') {
      for (var c = el.firstElementChild; c; c = c.nextElementSibling) draw(g, art, c, s);
    } else {
      var geometry = shape(el);
      if (geometry) {
        paintShape(g, art, el, s, geometry, false);
        paintShape(g, art, el, s, geometry, true);
      }
    }
    g.restore();
  }

  var base = { fill: '#000', stroke: 'none', strokeWidth: 1, fillOpacity: 1, strokeOpacity: 1, opacity: 1,
               lineCap: 'butt', lineJoin: 'miter', fillRule: 'nonzero', dash: null };
  return {
    // {width, height} as the file states them, or null when it is no SVG we can read.
    size: function (text) {
      var art = parse(text);
      return art && art.width > 0 && art.height > 0 ? { width: art.width, height: art.height } : null;
    },
    // Draws the picture on g scaled by sx, sy from its natural size.
    draw: function (g, text, sx, sy) {
      var art = parse(text);
      if (!art) return false;
      g.save();
      g.scale(sx, sy);
      if (art.viewBox) {
        var vb = art.viewBox;
        // preserveAspectRatio's default: fitted and centred.
        var k = Math.min(art.width / vb[2], art.height / vb[3]);
        g.translate((art.width - vb[2] * k) / 2, (art.height - vb[3] * k) / 2);
        g.scale(k, k);
        g.translate(-vb[0], -vb[1]);
      }
      for (var c = art.root.firstElementChild; c; c = c.nextElementSibling) draw(g, art, c, base);
      g.restore();
      return true;
    },
  };
})();
