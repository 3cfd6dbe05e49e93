/*
 * Applies a macro to each argument of a list by making the preprocessor rescan a deferred step.
 */
#pragma once

// ZE_FOR_EACH(macro, a, b, c) expands to macro(a) macro(b) macro(c), for up to 256 arguments.

#define ZE_PP_PARENS ()
// Each level rescans four times the level below, which gives 4 * 4 * 4 * 4 = 256 uses of
// ZE_PP_EXPAND1.
#define ZE_PP_EXPAND(...) ZE_PP_EXPAND4(ZE_PP_EXPAND4(ZE_PP_EXPAND4(ZE_PP_EXPAND4(__VA_ARGS__))))
#define ZE_PP_EXPAND4(...) ZE_PP_EXPAND3(ZE_PP_EXPAND3(ZE_PP_EXPAND3(ZE_PP_EXPAND3(__VA_ARGS__))))
#define ZE_PP_EXPAND3(...) ZE_PP_EXPAND2(ZE_PP_EXPAND2(ZE_PP_EXPAND2(ZE_PP_EXPAND2(__VA_ARGS__))))
#define ZE_PP_EXPAND2(...) ZE_PP_EXPAND1(ZE_PP_EXPAND1(ZE_PP_EXPAND1(ZE_PP_EXPAND1(__VA_ARGS__))))
#define ZE_PP_EXPAND1(...) __VA_ARGS__

#define ZE_FOR_EACH(macro, ...) __VA_OPT__(ZE_PP_EXPAND(ZE_PP_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ZE_PP_FOR_EACH_STEP(macro, first, ...)                                                          \
    macro(first) __VA_OPT__(ZE_PP_FOR_EACH_AGAIN ZE_PP_PARENS(macro, __VA_ARGS__))
// Reached only on a later scan, since a macro cannot expand inside itself.
#define ZE_PP_FOR_EACH_AGAIN() ZE_PP_FOR_EACH_STEP
