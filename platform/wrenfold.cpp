/*
 * Gives both bracketing calls empty bodies, so they change no state.
 */
#include "platform/wrenfold.h"

void Wrenfold_StartTrapBypass() {}
void Wrenfold_EndTrapBypass() {}
