// Functions the module imports from JavaScript. The package supplies them
// when it instantiates the module (src/wasm_reader.js); they are named here
// only so that the linker accepts them as imports.
mergeInto(LibraryManager.library, {
  parlanox_web_on_chunk: function () {},
  // Text preparation's normalisation (reader/prepare/normalisation_javascript.cpp).
  parlanox_web_decompose_kd: function () {},
  parlanox_web_is_nonspacing_mark: function () {},
});
