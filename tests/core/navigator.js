// A stand-in for the browser's navigator under node, which has none: its
// language is PROJECT1_NAVIGATOR_LANGUAGE. Loaded with node --require.
globalThis.navigator = { language: process.env.PROJECT1_NAVIGATOR_LANGUAGE };
