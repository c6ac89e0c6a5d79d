// The level editor's page: the course of the level being edited seen from above, items placed,
// moved and deleted by mouse or touch, their fields in the side panel, undo and redo, the draft
// kept in localStorage, export and import of the scene file, and a play-test of the draft by
// the web game in a frame beside it (../?playtest, handed the scene through sessionStorage).
(function () {
  'use strict';

  var DRAFT_KEY = 'brightlane-editor.draft';
  var PLAY_TEST_KEY = 'brightlane-editor.playtest';
  var HISTORY_LIMIT = 200;
  // The view: the road and the officers beside it across, centred, the course along, upwards.
  var VIEW_HALF_WIDTH = 6.5;
  var SNAP_X = 0.5;
  var SNAP_Z = 1;

  var canvas = document.getElementById('course');
  var statusLine = document.getElementById('status');
  var fieldsBox = document.getElementById('fields');
  var selectionTitle = document.querySelector('#selection h2');
  var frame = document.getElementById('game');

  // What is being edited: the shipped parts and first level, then the draft.
  var shipped = null;
  var state = { file: '', scene: null, startZ: 0 };
  var selected = null; // the selected item's name
  var tool = 'select';
  var past = [];
  var future = [];
  var viewZ = -6; // the course's z at the bottom of the view

  function say(text, isError) {
    statusLine.textContent = text;
    statusLine.className = isError ? 'error' : '';
  }

  // ---- history and the draft ----

  function snapshot() {
    return JSON.stringify({ file: state.file, scene: state.scene, startZ: state.startZ });
  }

  function restore(text) {
    var saved = JSON.parse(text);
    state = { file: saved.file, scene: saved.scene, startZ: saved.startZ };
    if (selected && !course.item(state.scene, selected)) selected = null;
  }

  function saveDraft() {
    try {
      localStorage.setItem(DRAFT_KEY, snapshot());
    } catch (error) {
      say('The draft could not be kept in this browser: ' + error.message, true);
    }
  }

  // Runs `change` as one step that undo takes back.
  function edit(change) {
    var before = snapshot();
    change();
    remember(before);
  }

  // Keeps `before` as the step undo goes back to, at most HISTORY_LIMIT of them.
  function remember(before) {
    past.push(before);
    if (past.length > HISTORY_LIMIT) past.shift();
    future = [];
    changed();
  }

  function step(from, to) {
    if (!from.length) return;
    to.push(snapshot());
    restore(from.pop());
    changed();
  }

  function changed() {
    saveDraft();
    judge();
    document.getElementById('undo').disabled = !past.length;
    document.getElementById('redo').disabled = !future.length;
    showSelection();
    draw();
  }

  // ---- the view ----

  // CSS pixels per world unit along the course; across, the view takes its whole width (up
  // to a limit), so a long course fits the height and the road stays wide enough to point at.
  var zoom = 10;
  var MIN_ITEM_PIXELS = 10;

  function scaleX() {
    return Math.min(canvas.clientWidth / (2 * VIEW_HALF_WIDTH), 48);
  }

  function scaleZ() {
    return zoom;
  }

  // The whole course from its start to past the finish.
  function fitView() {
    var finish = course.items(state.scene).find(function (o) { return course.kindOf(o) === 'Finish'; });
    var length = (finish ? course.position(finish).z : 100) + 16;
    zoom = Math.max(4, canvas.clientHeight / length);
    viewZ = -6;
  }

  // World (x, z) to CSS pixels of the canvas, and back.
  function toCanvas(x, z) {
    return { x: canvas.clientWidth / 2 + x * scaleX(), y: canvas.clientHeight - (z - viewZ) * scaleZ() };
  }

  function toWorld(px, py) {
    return { x: (px - canvas.clientWidth / 2) / scaleX(), z: viewZ + (canvas.clientHeight - py) / scaleZ() };
  }

  function snap(value, grid) {
    return Math.round(value / grid) * grid;
  }

  function colour(rgba, alpha) {
    var c = (rgba || [1, 1, 1]).map(function (v) { return Math.round(v * 255); });
    return 'rgba(' + c[0] + ',' + c[1] + ',' + c[2] + ',' + (alpha !== undefined ? alpha : rgba && rgba[3] !== undefined ? rgba[3] : 1) + ')';
  }

  // An item's footprint on the ground: its trigger's box, centred on its position.
  function footprint(object) {
    var p = course.position(object);
    var collider = course.component(object, 'collider');
    var size = collider ? collider.size : [1, 1, 1];
    if (course.kindOf(object) === 'Officer') size = [0.8, 1, 0.8];
    return { x: p.x, z: p.z, width: size[0], depth: size[2] };
  }

  function rect(ctx, box, fill, stroke) {
    var a = toCanvas(box.x - box.width / 2, box.z + box.depth / 2);
    var b = toCanvas(box.x + box.width / 2, box.z - box.depth / 2);
    // Thin items stay big enough to see and to point at.
    var grow = Math.max(0, MIN_ITEM_PIXELS - (b.y - a.y)) / 2;
    a.y -= grow;
    b.y += grow;
    ctx.fillStyle = fill;
    ctx.fillRect(a.x, a.y, b.x - a.x, b.y - a.y);
    if (!stroke) return;
    ctx.strokeStyle = stroke;
    ctx.lineWidth = 2;
    ctx.strokeRect(a.x, a.y, b.x - a.x, b.y - a.y);
  }

  function label(ctx, text, x, z) {
    var p = toCanvas(x, z);
    ctx.fillStyle = '#fff';
    ctx.font = '600 11px system-ui, sans-serif';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(text, p.x, p.y);
  }

  function doorColour(object) {
    var door = course.component(object, 'Door');
    var sample = door.Dress && door.Dress.split('/').pop();
    var cabin = (object.children || []).find(function (c) { return c.name === 'Cabin'; });
    var look = cabin && (cabin.children || []).find(function (c) { return c.name === sample; });
    var l = look && course.component(look, 'look');
    return colour(l ? l.color : [0.9, 0.9, 0.9]);
  }

  var drawItem = {
    Door: function (ctx, object, outline) {
      rect(ctx, footprint(object), doorColour(object), outline || '#2e9e50');
      var door = course.component(object, 'Door');
      var p = course.position(object);
      label(ctx, door.dressType + ' −' + door.ChangeRatio, p.x, p.z);
    },
    Dollar: function (ctx, object, outline) {
      rect(ctx, footprint(object), 'rgba(64,204,77,0.85)', outline);
      var p = course.position(object);
      label(ctx, '$' + course.component(object, 'Dollar').Amount, p.x, p.z);
    },
    Radar: function (ctx, object, outline) {
      rect(ctx, footprint(object), 'rgba(77,204,255,0.6)', outline || '#9be7ff');
      var p = course.position(object);
      label(ctx, 'radar', p.x, p.z);
    },
    Officer: function (ctx, object, outline) {
      var z = course.zone(object);
      if (z) rect(ctx, { x: z.x, z: z.z, width: z.width, depth: z.depth }, 'rgba(255,51,51,0.3)');
      rect(ctx, footprint(object), '#2641b3', outline || '#8da2ff');
      var p = course.position(object);
      label(ctx, 'police', p.x, p.z);
    },
    Finish: function (ctx, object, outline) {
      var p = course.position(object);
      for (var i = 0; i < 15; i++)
        rect(ctx, { x: -3.5 + i * 0.5, z: p.z, width: 0.5, depth: 1 }, i % 2 ? '#fff' : '#111');
      if (outline) rect(ctx, { x: 0, z: p.z, width: 7.6, depth: 1.2 }, 'rgba(0,0,0,0)', outline);
      label(ctx, 'FINISH', p.x, p.z + 14 / scaleZ());
    },
  };

  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    canvas.width = Math.round(canvas.clientWidth * ratio);
    canvas.height = Math.round(canvas.clientHeight * ratio);
    var ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    return ctx;
  }

  function draw() {
    if (!state.scene) return;
    var ctx = fitCanvas();
    ctx.fillStyle = '#27412b';
    ctx.fillRect(0, 0, canvas.clientWidth, canvas.clientHeight);
    var top = toWorld(0, 0).z;
    rect(ctx, { x: 0, z: (viewZ + top) / 2, width: 2 * course.ROAD_HALF_WIDTH, depth: top - viewZ }, '#52545f');
    // A mark every 10 units along the course.
    ctx.strokeStyle = 'rgba(255,255,255,0.12)';
    for (var z = Math.ceil(viewZ / 10) * 10; z < top; z += 10) {
      var a = toCanvas(-course.ROAD_HALF_WIDTH, z);
      var b = toCanvas(course.ROAD_HALF_WIDTH, z);
      ctx.beginPath();
      ctx.moveTo(a.x, a.y);
      ctx.lineTo(b.x, b.y);
      ctx.stroke();
      ctx.fillStyle = 'rgba(255,255,255,0.5)';
      ctx.textAlign = 'left';
      ctx.fillText(String(z), 4, a.y);
    }
    course.items(state.scene).forEach(function (object) {
      drawItem[course.kindOf(object)](ctx, object, object.name === selected ? '#ffd166' : null);
    });
    drawStart(ctx);
  }

  // Where a play-test starts: a yellow line across the road.
  function drawStart(ctx) {
    var a = toCanvas(-course.ROAD_HALF_WIDTH - 0.5, state.startZ);
    var b = toCanvas(course.ROAD_HALF_WIDTH + 0.5, state.startZ);
    ctx.strokeStyle = '#ffd166';
    ctx.lineWidth = 3;
    ctx.setLineDash([8, 6]);
    ctx.beginPath();
    ctx.moveTo(a.x, a.y);
    ctx.lineTo(b.x, b.y);
    ctx.stroke();
    ctx.setLineDash([]);
    ctx.fillStyle = '#ffd166';
    ctx.textAlign = 'right';
    ctx.fillText('play-test start', b.x, a.y - 8);
  }

  // ---- pointing: place, select, drag, pan ----

  function hit(world) {
    var found = null;
    course.items(state.scene).forEach(function (object) {
      var box = footprint(object);
      if (course.kindOf(object) === 'Finish') box = { x: 0, z: box.z, width: 7.6, depth: 1.2 };
      var padZ = Math.max(0.2, MIN_ITEM_PIXELS / 2 / scaleZ());
      if (Math.abs(world.x - box.x) <= box.width / 2 + 0.2 && Math.abs(world.z - box.z) <= box.depth / 2 + padZ) found = object;
    });
    return found;
  }

  function nearStart(world) {
    return Math.abs(world.z - state.startZ) < Math.max(0.6, 6 / scaleZ()) && Math.abs(world.x) < course.ROAD_HALF_WIDTH + 0.5;
  }

  var drag = null;

  function pointerWorld(event) {
    var box = canvas.getBoundingClientRect();
    return toWorld(event.clientX - box.left, event.clientY - box.top);
  }

  canvas.addEventListener('pointerdown', function (event) {
    if (!state.scene) return;
    canvas.setPointerCapture(event.pointerId);
    var world = pointerWorld(event);
    if (tool !== 'select') {
      var kind = tool;
      edit(function () {
        selected = course.add(state.scene, shipped.parts, kind, snap(world.x, SNAP_X), snap(world.z, SNAP_Z)).name;
      });
      setTool('select');
      return;
    }
    var object = hit(world);
    if (object) {
      selected = object.name;
      drag = { kind: 'item', before: snapshot(), moved: false };
    } else if (nearStart(world)) {
      drag = { kind: 'start', before: snapshot(), moved: false };
    } else {
      selected = null;
      drag = { kind: 'pan', lastY: event.clientY };
    }
    showSelection();
    draw();
  });

  canvas.addEventListener('pointermove', function (event) {
    if (!drag) return;
    var world = pointerWorld(event);
    if (drag.kind === 'pan') {
      viewZ += (event.clientY - drag.lastY) / scaleZ();
      drag.lastY = event.clientY;
    } else if (drag.kind === 'start') {
      state.startZ = Math.max(0, snap(world.z, SNAP_Z));
      drag.moved = true;
    } else {
      var object = course.item(state.scene, selected);
      var x = snap(Math.max(-VIEW_HALF_WIDTH, Math.min(VIEW_HALF_WIDTH, world.x)), SNAP_X);
      course.move(state.scene, object, x, snap(world.z, SNAP_Z));
      drag.moved = true;
    }
    draw();
  });

  function endDrag() {
    if (drag && drag.moved) remember(drag.before);
    drag = null;
  }

  canvas.addEventListener('pointerup', endDrag);
  canvas.addEventListener('pointercancel', endDrag);
  // The wheel scrolls along the course; with Ctrl (or a pinch on a touchpad) it zooms.
  canvas.addEventListener('wheel', function (event) {
    event.preventDefault();
    if (event.ctrlKey) zoom = Math.max(2, Math.min(120, zoom * Math.exp(-event.deltaY / 200)));
    else viewZ -= event.deltaY / scaleZ();
    draw();
  }, { passive: false });

  function setTool(name) {
    tool = name;
    document.querySelectorAll('[data-tool]').forEach(function (button) {
      button.classList.toggle('on', button.dataset.tool === name);
    });
  }

  document.querySelectorAll('[data-tool]').forEach(function (button) {
    button.addEventListener('click', function () { setTool(button.dataset.tool); });
  });

  // ---- the side panel ----

  function input(spec, value, object) {
    var element;
    if (spec.type === 'slot' || spec.type === 'piece') {
      element = document.createElement('select');
      var slot = course.component(object, 'Door').dressType;
      (spec.type === 'slot' ? course.SLOTS : course.pieces(state.scene, slot)).forEach(function (option) {
        element.add(new Option(option, option, false, option === value));
      });
      return element;
    }
    element = document.createElement('input');
    element.type = 'number';
    element.step = spec.type === 'int' ? '1' : 'any';
    if (spec.min !== undefined) element.min = spec.min;
    if (spec.max !== undefined) element.max = spec.max;
    element.value = value;
    return element;
  }

  // The value typed, or null (with a line saying why) when it is not one the field takes.
  function parsed(spec, element) {
    if (spec.type === 'slot' || spec.type === 'piece') return element.value;
    var value = Number(element.value);
    if (element.value.trim() === '' || !Number.isFinite(value) || (spec.type === 'int' && !Number.isInteger(value)) ||
        (spec.min !== undefined && value < spec.min) || (spec.max !== undefined && value > spec.max)) {
      say(spec.label + ': ' + (spec.type === 'int' ? 'a whole number' : 'a number') +
          (spec.min !== undefined ? ' from ' + spec.min + ' to ' + spec.max : ''), true);
      return null;
    }
    return value;
  }

  function row(spec, value, object, apply) {
    var wrap = document.createElement('label');
    wrap.textContent = spec.label;
    var element = input(spec, value, object);
    element.name = spec.label;
    element.addEventListener('change', function () {
      var v = parsed(spec, element);
      if (v === null) {
        element.value = value;
        return;
      }
      say('');
      edit(function () { apply(v); });
    });
    wrap.appendChild(element);
    fieldsBox.appendChild(wrap);
  }

  var positionFields = [
    { label: 'x', type: 'position', min: -VIEW_HALF_WIDTH, max: VIEW_HALF_WIDTH, axis: 'x' },
    { label: 'z', type: 'position', min: 0, max: 2000, axis: 'z' },
  ];

  function showSelection() {
    fieldsBox.textContent = '';
    var object = selected && course.item(state.scene, selected);
    if (!object) {
      selectionTitle.textContent = 'Nothing selected';
      return;
    }
    selectionTitle.textContent = object.name;
    positionFields.forEach(function (spec) {
      if (spec.axis === 'x' && course.kindOf(object) === 'Finish') return;
      row(spec, course.position(object)[spec.axis], object, function (v) {
        var now = course.item(state.scene, selected);
        var p = course.position(now);
        course.move(state.scene, now, spec.axis === 'x' ? v : p.x, spec.axis === 'z' ? v : p.z);
      });
    });
    course.fields(object).forEach(function (spec) {
      row(spec, course.component(object, spec.component)[spec.field], object, function (v) {
        selected = course.setField(state.scene, shipped.parts, course.item(state.scene, selected), spec, v).name;
      });
    });
    var remove = document.createElement('button');
    remove.textContent = 'Delete';
    remove.id = 'delete';
    remove.addEventListener('click', deleteSelected);
    fieldsBox.appendChild(remove);
  }

  function deleteSelected() {
    var object = selected && course.item(state.scene, selected);
    if (!object) return;
    edit(function () {
      course.remove(state.scene, object);
      selected = null;
    });
  }

  document.addEventListener('keydown', function (event) {
    if (event.target.closest('input, select')) return;
    var key = event.key.toLowerCase();
    if (key === 'delete' || key === 'backspace') deleteSelected();
    else if ((event.ctrlKey || event.metaKey) && key === 'z') step(event.shiftKey ? future : past, event.shiftKey ? past : future);
    else if ((event.ctrlKey || event.metaKey) && key === 'y') step(future, past);
    else return;
    event.preventDefault();
  });

  document.getElementById('undo').addEventListener('click', function () { step(past, future); });
  document.getElementById('redo').addEventListener('click', function () { step(future, past); });

  // ---- files ----

  document.getElementById('new').addEventListener('click', function () {
    edit(function () {
      state = { file: shipped.level + '.json', scene: course.emptied(shipped.scene), startZ: 0 };
      selected = null;
      fitView();
    });
    say('A new course: place doors, dollars, radars and officers before the finish.');
  });

  document.getElementById('export').addEventListener('click', function () {
    var blob = new Blob([JSON.stringify(state.scene, null, 1) + '\n'], { type: 'application/json' });
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = state.file;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
    say('Exported ' + state.file + '.');
  });

  var importFile = document.getElementById('import-file');
  document.getElementById('import').addEventListener('click', function () { importFile.click(); });
  // An imported file replaces the draft only when it is a level scene; otherwise one line
  // says what is wrong and the draft stays as it was.
  importFile.addEventListener('change', function () {
    var file = importFile.files[0];
    importFile.value = '';
    if (!file) return;
    file.text().then(function (text) {
      var scene;
      try {
        scene = JSON.parse(text);
      } catch (error) {
        say(file.name + ': not a JSON file: ' + error.message, true);
        return;
      }
      var wrong = course.problem(scene);
      if (wrong) {
        say(file.name + ': ' + wrong, true);
        return;
      }
      edit(function () {
        state = { file: file.name, scene: scene, startZ: 0 };
        selected = null;
        fitView();
      });
      say('Imported ' + file.name + '.');
    });
  });

  // ---- play-test ----

  document.getElementById('play').addEventListener('click', function () {
    var scene = course.startingAt(state.scene, state.startZ);
    try {
      sessionStorage.setItem(PLAY_TEST_KEY, JSON.stringify({ level: shipped.level, text: JSON.stringify(scene) }));
    } catch (error) {
      say('The play-test could not be handed to the game: ' + error.message, true);
      return;
    }
    document.getElementById('playtest').hidden = false;
    frame.src = '../?playtest';
    frame.focus();
  });

  document.getElementById('stop').addEventListener('click', function () {
    frame.src = 'about:blank';
    document.getElementById('playtest').hidden = true;
  });

  // ---- the solver's verdict ----

  // The solver runs in a worker on the web game's own build (solve-worker.js), a moment after
  // the last change; a change while it searches starts it again on the new layout.
  var SOLVE_DELAY_MS = 600;
  var verdictText = document.getElementById('verdict-text');
  var solver = null;
  var solveTimer = 0;

  function judge() {
    clearTimeout(solveTimer);
    if (solver) solver.terminate();
    solver = null;
    window.brightlaneEditor.verdict = null;
    verdictText.textContent = 'Solving…';
    solveTimer = setTimeout(startSolver, SOLVE_DELAY_MS);
  }

  function startSolver() {
    var started = performance.now();
    var worker = new Worker(shipped.solver);
    solver = worker;
    var answer = function (verdict) {
      if (solver !== worker) return;
      worker.terminate();
      solver = null;
      showVerdict(verdict, (performance.now() - started) / 1000);
    };
    worker.onmessage = function (event) { answer(event.data); };
    worker.onerror = function (event) { answer({ error: 'the solver could not run: ' + (event.message || 'an error') }); };
    worker.postMessage({ build: shipped.build, level: shipped.level, text: JSON.stringify(state.scene) });
  }

  function figure(value, digits) {
    return typeof value === 'number' && Number.isFinite(value) ? value.toFixed(digits) : '—';
  }

  function showVerdict(verdict, seconds) {
    window.brightlaneEditor.verdict = verdict;
    var s = verdict.solution;
    if (!s) {
      verdictText.textContent = 'No verdict: ' + verdict.error + '.';
      return;
    }
    verdictText.textContent = s.winnable
      ? 'Winnable. Difficulty ' + figure(s.difficulty, 0) + ' of 100; at most ' + s.dollars + ' dollars on the winning run; ' +
        'narrowest margin ' + figure(s.margin, 2) + ' units; ' + figure(s.seconds, 1) + ' s of play. (' + s.runs +
        ' runs in ' + seconds.toFixed(1) + ' s)'
      : 'Not winnable: ' + s.why;
  }

  // ---- start ----

  function loadDraft() {
    try {
      var text = localStorage.getItem(DRAFT_KEY);
      if (!text) return false;
      var saved = JSON.parse(text);
      if (course.problem(saved.scene)) return false;
      restore(text);
      return true;
    } catch (error) {
      return false;
    }
  }

  // What the browser tests read and point at.
  window.brightlaneEditor = {
    toPage: function (x, z) {
      var box = canvas.getBoundingClientRect();
      var p = toCanvas(x, z);
      return { x: box.left + p.x, y: box.top + p.y };
    },
    items: function () {
      return course.items(state.scene).map(function (object) {
        var p = course.position(object);
        return { name: object.name, kind: course.kindOf(object), x: p.x, z: p.z };
      });
    },
    state: function () { return { file: state.file, startZ: state.startZ, selected: selected, undo: past.length, redo: future.length }; },
    ready: false,
  };

  fetch(document.body.dataset.course)
    .then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.json();
    })
    .then(function (data) {
      shipped = data;
      if (loadDraft()) say('Your draft, as you left it.');
      else state = { file: data.level + '.json', scene: data.scene, startZ: 0 };
      window.addEventListener('resize', draw);
      fitView();
      changed();
      window.brightlaneEditor.ready = true;
      // For the editor's start-up benchmark: the course is drawn and takes input.
      performance.mark('brightlane-editor-ready');
    })
    .catch(function (error) {
      say('The editor could not load the shipped level: ' + error.message + '. Reload the page.', true);
    });
})();
