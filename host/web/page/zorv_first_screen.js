// The program's first screen of the build the page runs, drawn when the page was built
// (zorv_first_screens.js): decoded while the page loads and shown on the canvas as soon as there
// is one, until the program, some tens of milliseconds later, draws its own, the same picture.
// Not in the integer scaling, where the program's canvas has another size and place.
(function () {
  'use strict';
  const first = { shownAt: null, superseded: false, show: () => {} };
  window.zorvFirstScreen = first;
  const query = new URLSearchParams(location.search);
  const screens = window.zorvFirstScreens || {};
  const own = (table, name) => (table && Object.prototype.hasOwnProperty.call(table, name) ? table[name] : null);
  // As zorv_page.js and zorv_ux.js choose: the colour build and look unless the address names others.
  const looks = own(screens, query.get('build')) || own(screens, 'ZORV');
  const source = own(looks, query.get('monitor')) || own(looks, 'colour');
  if (!source || query.get('scaling') === 'integer') return;
  const image = new Image();
  image.src = source;
  const decoded = image.decode();
  first.show = (canvas) => {
    const draw = () => {
      if (first.superseded) return;  // the program's own frame came first
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      canvas.getContext('2d', { alpha: false }).drawImage(image, 0, 0);
      first.shownAt = performance.now();
    };
    if (image.complete && image.naturalWidth > 0) draw();
    else decoded.then(draw, () => {});
  };
})();
