/* Stand-in for a model library whose constructor calls plimsek while the
 * dynamic loader loads it (and holds the loader's lock): the constructor
 * runs the test program's hook, which makes the calls. The hook is found
 * in the test program (exported from it); without it the constructor does
 * nothing. */
extern void brisko_constructor_hook(void) __attribute__((weak));

__attribute__((constructor)) static void on_load(void) {
  if (brisko_constructor_hook) brisko_constructor_hook();
}
