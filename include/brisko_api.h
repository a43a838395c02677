/* Export marker of the three shared libraries. Everything else is hidden;
 * each library's version script lists exactly the names it exports. */
#ifndef BRISKO_API_H
#define BRISKO_API_H
#ifdef __cplusplus
#define BRISKO_EXTERN extern "C"
#else
#define BRISKO_EXTERN extern
#endif
#define BRISKO_API BRISKO_EXTERN __attribute__((visibility("default")))
#endif
