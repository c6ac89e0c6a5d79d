// The level editor's model: a level scene file's course (the children of its "Course" object)
// read and changed in place. Every course item is a whole scene object cloned from a part the
// shipped levels use, so what the editor writes loads and plays like a shipped level.
//
// Items by kind: doors (tag "Door"), dollars ("Dollar"), radars ("Radar"), the finish
// ("Finish") and officers (an object with a Police component; its detection zone, tagged
// "Police", is a grandchild placed towards the road).
var course = (function () {
  'use strict';

  var SLOTS = ['Top', 'Bottom', 'Shoes', 'Hair'];
  var TAGGED = ['Door', 'Dollar', 'Radar', 'Finish'];
  // The road is 7.6 wide; officers stand beside it.
  var ROAD_HALF_WIDTH = 3.8;

  function component(object, type) {
    return (object.components || []).find(function (c) { return c.type === type; }) || null;
  }

  function kindOf(object) {
    if (component(object, 'Police')) return 'Officer';
    return TAGGED.indexOf(object.tag) >= 0 ? object.tag : null;
  }

  function child(object, name) {
    return (object && object.children || []).find(function (c) { return c.name === name; }) || null;
  }

  // The object at "/A/B/C" in the scene, or null.
  function find(scene, objectPath) {
    var names = objectPath.split('/').filter(Boolean);
    var object = { children: scene.objects };
    for (var i = 0; i < names.length && object; i++) object = child(object, names[i]);
    return object;
  }

  function courseObject(scene) {
    return find(scene, '/Course');
  }

  function player(scene) {
    return find(scene, '/Level_Control/Player');
  }

  // One line naming what a level scene lacks for the editor, or null when it has it all.
  function problem(scene) {
    if (!scene || !Array.isArray(scene.objects)) return 'the file is not a scene: it has no "objects" list';
    if (!courseObject(scene)) return '/Course: missing';
    if (!player(scene)) return '/Level_Control/Player: missing';
    if (!appearance(scene)) return '/Level_Control/Player/Model: Appearance: missing';
    return null;
  }

  function items(scene) {
    return (courseObject(scene).children || []).filter(kindOf);
  }

  function item(scene, name) {
    return items(scene).find(function (o) { return o.name === name; }) || null;
  }

  function position(object) {
    var p = object.position || [0, 0, 0];
    return { x: p[0], z: p[2] };
  }

  // The player's outfit catalogue: piece names by slot.
  function appearance(scene) {
    var model = find(scene, '/Level_Control/Player/Model');
    return model && component(model, 'Appearance');
  }

  function pieces(scene, slot) {
    var list = appearance(scene)[slot.toLowerCase()] || [];
    return list.map(function (p) { return p.split('/').pop(); });
  }

  // The colour of a piece the player can wear: its first look, or its first child's.
  function pieceColour(scene, slot, piece) {
    var list = appearance(scene)[slot.toLowerCase()] || [];
    var found = list.find(function (p) { return p.split('/').pop() === piece; });
    var object = found && find(scene, found);
    while (object) {
      var look = component(object, 'look');
      if (look) return look.color;
      object = (object.children || [])[0];
    }
    return null;
  }

  // The detection zone of an officer and its place, as the game's transform puts it: the
  // officer stands turned half round, so the zone's offset is mirrored in the world.
  function zone(officer) {
    var holder = child(officer, 'Zone_Holder');
    var z = holder && (holder.children || []).find(function (c) { return c.tag === 'Police'; });
    if (!z) return null;
    var collider = component(z, 'collider');
    var turned = officer.rotation && Math.abs(officer.rotation[1]) === 180 ? -1 : 1;
    var o = position(officer);
    var local = z.position || [0, 0, 0];
    return {
      object: z,
      x: o.x + turned * local[0],
      z: o.z + turned * local[2],
      width: collider ? collider.size[0] : 0,
      depth: collider ? collider.size[2] : 0,
    };
  }

  // Moves an item; the finish stays across the whole road and takes the rendered player (shown
  // beside it when the level is won) along; an officer crossing the road turns its zone over
  // to keep it on the road side.
  function move(scene, object, x, z) {
    var kind = kindOf(object);
    var before = position(object);
    if (kind === 'Finish') {
      x = 0;
      var shown = find(scene, '/Rendered_Player');
      if (shown && shown.position) shown.position[2] += z - before.z;
    }
    if (kind === 'Officer' && Math.sign(x) !== Math.sign(before.x) && x !== 0) {
      var zoneObject = zone(object);
      if (zoneObject && zoneObject.object.position) zoneObject.object.position[0] = -zoneObject.object.position[0];
    }
    object.position = [x, (object.position || [0, 0, 0])[1], z];
    if (kind === 'Finish') fitRoad(scene, z);
  }

  // The road and the street run on well past the finish, as in the shipped levels.
  function fitRoad(scene, finishZ) {
    var road = find(scene, '/Course/Road');
    var street = find(scene, '/Course/Street');
    var look = road && component(road, 'look');
    var scenery = street && component(street, 'scenery');
    if (!look || !scenery) return;
    var start = scenery.start;
    var length = Math.max(scenery.length, Math.ceil(finishZ - start + 340));
    scenery.length = length;
    look.size[2] = length;
    look.center[2] = start + length / 2;
  }

  // A copy of `part` named `name`: its references to its own objects follow the new name.
  function renamed(part, name) {
    var text = JSON.stringify(part);
    text = text.split('"/Course/' + part.name + '/').join('"/Course/' + name + '/');
    text = text.split('"/Course/' + part.name + '"').join('"/Course/' + name + '"');
    var copy = JSON.parse(text);
    copy.name = name;
    return copy;
  }

  // The first free "Door_07"-style name for a kind.
  function freeName(scene, kind) {
    var taken = new Set((courseObject(scene).children || []).map(function (o) { return o.name; }));
    for (var n = 1; ; n++) {
      var name = kind + '_' + (n < 10 ? '0' + n : n);
      if (!taken.has(name)) return name;
    }
  }

  // Course items are kept in the order the player meets them, after the street and the road.
  function insert(scene, object) {
    var children = courseObject(scene).children || (courseObject(scene).children = []);
    var z = position(object).z;
    var at = children.findIndex(function (o) { return kindOf(o) && position(o).z > z; });
    children.splice(at < 0 ? children.length : at, 0, object);
  }

  function partFor(parts, kind, slot) {
    return kind === 'Door' ? parts.Door[slot || 'Top'] : parts[kind];
  }

  // Adds an item of `kind` at (x, z) from the shipped parts; returns it. A level has one
  // finish: adding one moves it there.
  function add(scene, parts, kind, x, z) {
    if (kind === 'Finish') {
      var finish = items(scene).find(function (o) { return kindOf(o) === 'Finish'; });
      if (finish) {
        move(scene, finish, 0, z);
        return finish;
      }
    }
    var object = renamed(partFor(parts, kind), kind === 'Finish' ? 'Finish' : freeName(scene, kind));
    object.position = [0, (object.position || [0, 0, 0])[1], 0];
    var side = position(partFor(parts, kind)).x;
    if (kind === 'Officer' && Math.sign(side) !== Math.sign(x)) {
      var zoneObject = zone(object);
      if (zoneObject) zoneObject.object.position[0] = -zoneObject.object.position[0];
    }
    object.position[0] = x;
    object.position[2] = z;
    if (kind === 'Door') setPiece(scene, object, component(object, 'Door').whatDress);
    insert(scene, object);
    if (kind === 'Finish') fitRoad(scene, z);
    return object;
  }

  function remove(scene, object) {
    var children = courseObject(scene).children;
    children.splice(children.indexOf(object), 1);
  }

  // A door gives `piece` of its slot: the cabin's sample takes the piece's colour.
  function setPiece(scene, door, piece) {
    var fields = component(door, 'Door');
    fields.whatDress = piece;
    var sample = fields.Dress && find(scene, fields.Dress);
    var look = sample && component(sample, 'look');
    var colour = pieceColour(scene, fields.dressType, piece);
    if (look && colour) look.color = colour.slice();
  }

  // A door of another slot is the shipped door of that slot (a hair door's cabin differs),
  // in the same place with the same ratio, giving that slot's first piece.
  function setSlot(scene, parts, door, slot) {
    var fields = component(door, 'Door');
    var fresh = renamed(parts.Door[slot], door.name);
    fresh.position = door.position.slice();
    component(fresh, 'Door').ChangeRatio = fields.ChangeRatio;
    var children = courseObject(scene).children;
    children[children.indexOf(door)] = fresh;
    setPiece(scene, fresh, pieces(scene, slot)[0]);
    return fresh;
  }

  // The fields the side panel edits for an item: the component, the field, its kind of value.
  function fields(object) {
    switch (kindOf(object)) {
      case 'Door':
        return [
          { label: 'Slot', component: 'Door', field: 'dressType', type: 'slot' },
          { label: 'Piece', component: 'Door', field: 'whatDress', type: 'piece' },
          { label: 'ChangeRatio', component: 'Door', field: 'ChangeRatio', type: 'int', min: 0, max: 100 },
        ];
      case 'Officer':
        return [
          { label: '_speed', component: 'Police', field: '_speed', type: 'number', min: 0, max: 2000 },
          { label: '_increaseRatio', component: 'Police', field: '_increaseRatio', type: 'number', min: 0.001, max: 0.5 },
        ];
      case 'Dollar':
        return [{ label: 'Amount', component: 'Dollar', field: 'Amount', type: 'int', min: 0, max: 1000 }];
      default:
        return [];
    }
  }

  // Sets one field; returns the item (a new object when a door changes its slot).
  function setField(scene, parts, object, spec, value) {
    if (spec.type === 'slot') return setSlot(scene, parts, object, value);
    if (spec.type === 'piece') setPiece(scene, object, value);
    else component(object, spec.component)[spec.field] = value;
    return object;
  }

  // A level to build from: the given one with every course item gone but its finish.
  function emptied(scene) {
    var copy = JSON.parse(JSON.stringify(scene));
    var c = courseObject(copy);
    c.children = c.children.filter(function (o) { return !kindOf(o) || kindOf(o) === 'Finish'; });
    return copy;
  }

  // The scene a play-test runs: the player placed at `startZ` on the course.
  function startingAt(scene, startZ) {
    var copy = JSON.parse(JSON.stringify(scene));
    var p = player(copy);
    p.position = [0, 0, startZ];
    return copy;
  }

  return {
    SLOTS: SLOTS,
    ROAD_HALF_WIDTH: ROAD_HALF_WIDTH,
    component: component,
    kindOf: kindOf,
    problem: problem,
    items: items,
    item: item,
    position: position,
    pieces: pieces,
    zone: zone,
    move: move,
    add: add,
    remove: remove,
    fields: fields,
    setField: setField,
    emptied: emptied,
    startingAt: startingAt,
  };
})();
