#include "program/FactoryPresets.h"

// Columns, in parameter order:
//  mix  semi fine mode  gRt  gBnd cut  res  fEnv fLfo fVel fAtt fDec fSus fRel
//  aAtt aDec aSus aRel lfoR pwmV nois oct  tune vol
// Rules: every value 0..1 with at most two decimals, Tuning 0.5, Volume 1.
// With Osc Mix 1, oscillator 2 at oscillator 1's pitch and PWM/Vib at 0.5 or
// above the two trains cancel, so such rows keep PWM/Vib below 0.5.
//
// How the designed rows are kept (`pelqa check-sounds` shows the figures):
// - Two oscillators that play together keep PWM/Vib below 0.5, so every
//   note starts oscillator 2 at the same phase against oscillator 1: a note
//   sounds as loud on a fresh voice as on a used one. Where oscillator 2 is
//   silent (Osc Mix 0) vibrato is free to use.
// - The bank is level-matched on the sound-check phrase: loudness within
//   3 LU of the bank's median and the four-note chord peaking at -1 dBFS or
//   below. With Volume fixed at 1 the level comes from Amp Sustain, Cutoff,
//   Resonance and Osc Mix; organs, pads and stabs that need no touch play
//   every note at one velocity (Flt Vel off), which also lowers them 2.5 dB.
//   Leads, basses and effects that play one note at a time are mono.
// - Basses sit one octave down at most, so C2 sounds at 33 Hz, and keep
//   oscillator 2 at or above oscillator 1. Octave values stay clear of a
//   step (0.1, 0.3, 0.45/0.5, 0.65/0.7 ...), so a nudge does not jump.
// - Amp Release at most 0.72: tails die away within 8 s.
// The comment after each name is its family.
const FactoryPreset kFactoryPresets[kNumFactoryPresets] = {
    {"5th Sweep Pad",  // pad
     {1, .37f, .25f, .3f, .32f, .5f, .9f, .6f, .12f, 0, .5f, .9f, .89f, .9f, .73f,
      0, .5f, 1, .71f, .81f, .65f, 0, .5f, .5f, 1}},
    {"Echo Pad [KM]",  // pad
     {.88f, .51f, .5f, 0, .49f, .5f, .46f, .76f, .69f, .1f, .69f, 1, .86f, .76f, .57f,
      .3f, .8f, .68f, .66f, .79f, .13f, .25f, .45f, .5f, 1}},
    {"Space Chimes [KM]",  // keys
     {.6f, .9f, .5f, 0, .3f, .5f, .32f, .2f, .7f, .2f, 0, 0, .6f, .2f, .7f,
      .15f, .7f, 0, .72f, .7f, .45f, 0, .7f, .5f, 1}},
    {"Solid Backing",  // pad
     {1, .5f, .6f, 0, .3f, .5f, .42f, .3f, .6f, .1f, 0, .45f, .6f, .6f, .55f,
      .35f, .6f, .45f, .6f, .6f, .42f, 0, .5f, .5f, 1}},
    {"Velocity Backing [KM]",  // keys
     {1, .5f, .6f, 0, .3f, .5f, .3f, .2f, .6f, 0, .6f, 0, .5f, .25f, .4f,
      .08f, .5f, .25f, .4f, .7f, .45f, 0, .5f, .5f, 1}},
    {"Rubber Backing [RB]",  // keys
     {.8f, .5f, .5f, 0, .3f, .5f, .3f, .45f, .64f, 0, 0, 0, .4f, .2f, .35f,
      .1f, .5f, .35f, .3f, .55f, .4f, 0, .5f, .5f, 1}},
    {"808 State Lead",  // lead
     {.35f, .75f, .5f, .6f, .35f, .5f, .48f, .55f, .68f, 0, .6f, 0, .5f, .35f, .4f,
      0, .5f, .7f, .35f, .8f, .58f, 0, .5f, .5f, 1}},
    {"Mono Glide",  // lead
     {0, .25f, .5f, 1, .46f, .5f, .51f, 0, .5f, 0, 0, 0, .3f, 0, .25f,
      .37f, .5f, 1, .38f, .81f, .62f, 0, .5f, .5f, 1}},
    {"Detuned Techno Lead",  // lead
     {.7f, .75f, .75f, 0, .3f, .5f, .5f, .55f, .7f, 0, 0, 0, .55f, .5f, .4f,
      0, .45f, .45f, .4f, .7f, .55f, 0, .5f, .5f, 1}},
    {"Hard Lead [KM]",  // lead
     {.4f, .75f, .5f, .85f, .3f, .5f, .58f, .6f, .7f, 0, .6f, 0, .45f, .45f, .4f,
      0, .5f, .7f, .35f, .78f, .45f, .05f, .5f, .5f, 1}},
    {"Bubble",  // effect
     {0, .5f, .5f, .6f, .3f, .5f, .25f, .8f, .8f, 0, 0, 0, .35f, 0, .3f,
      0, .45f, 0, .3f, .5f, .49f, 0, .65f, .5f, 1}},
    {"Monosynth",  // lead
     {.6f, .5f, .6f, .6f, .3f, .5f, .45f, .5f, .7f, 0, .6f, 0, .5f, .3f, .4f,
      0, .5f, .8f, .35f, .75f, .4f, 0, .3f, .5f, 1}},
    {"Moogcury Lite",  // lead
     {.3f, .25f, .5f, .85f, .4f, .5f, .4f, .65f, .68f, 0, .6f, 0, .55f, .4f, .45f,
      0, .5f, .6f, .4f, .75f, .6f, 0, .5f, .5f, 1}},
    {"Gangsta Whine",  // lead
     {0, .5f, .5f, 1, .6f, .55f, .55f, .4f, .5f, 0, .5f, 0, .5f, 1, .3f,
      .1f, .5f, .5f, .4f, .82f, .7f, 0, .7f, .5f, 1}},
    {"Higher Synth [RB]",  // lead
     {.6f, .75f, .52f, .6f, .3f, .5f, .55f, .4f, .62f, 0, .6f, .05f, .5f, .5f, .45f,
      .02f, .5f, .8f, .45f, .75f, .45f, 0, .7f, .5f, 1}},
    {"303 Saw Bass",  // bass
     {0, .51f, .5f, .83f, .49f, .5f, .55f, .75f, .69f, .35f, .5f, 0, .56f, 0, .56f,
      0, .8f, 1, .24f, .26f, .49f, 0, .07f, .5f, 1}},
    {"303 Square Bass",  // bass
     {1, .51f, .5f, .83f, .49f, .5f, .5f, .75f, .7f, 0, 0, 0, .5f, 0, .5f,
      0, .8f, 1, .24f, .3f, .49f, 0, .3f, .5f, 1}},
    {"Analog Bass",  // bass
     {.5f, .5f, .6f, .6f, .3f, .5f, .35f, .45f, .7f, 0, .6f, 0, .45f, .1f, .35f,
      0, .5f, .9f, .3f, .5f, .45f, 0, .3f, .5f, 1}},
    {"Analog Bass 2",  // bass
     {0, .75f, .55f, .85f, .3f, .5f, .35f, .5f, .62f, 0, .6f, 0, .4f, .05f, .35f,
      0, .45f, .8f, .25f, .5f, .45f, 0, .3f, .5f, 1}},
    {"Low Pulses",  // bass
     {1, .5f, .5f, 0, .3f, .5f, .4f, .3f, .58f, 0, 0, 0, .5f, .3f, .4f,
      0, .5f, .55f, .35f, .4f, .4f, 0, .3f, .5f, 1}},
    {"Sine Infra-Bass",  // bass
     {0, .5f, .5f, .6f, .3f, .5f, .38f, .25f, .5f, 0, 0, 0, 0, 1, 0,
      0, .5f, 1, .3f, .5f, .49f, 0, .3f, .5f, 1}},
    {"Wobble Bass [KM]",  // bass
     {.7f, .25f, .5f, .6f, .3f, .5f, .35f, .7f, .5f, .6f, .5f, 0, .5f, 1, .4f,
      0, .5f, .7f, .3f, .6f, .45f, 0, .5f, .5f, 1}},
    {"Squelch Bass",  // bass
     {0, .5f, .5f, .6f, .3f, .5f, .3f, .85f, .76f, 0, 0, 0, .42f, 0, .4f,
      0, .5f, .9f, .3f, .5f, .49f, 0, .3f, .5f, 1}},
    {"Rubber Bass [RB]",  // bass
     {.5f, .25f, .5f, .83f, .4f, .5f, .32f, .6f, .7f, 0, .6f, 0, .38f, 0, .35f,
      0, .45f, .6f, .3f, .5f, .45f, 0, .5f, .5f, 1}},
    {"Soft Pick Bass",  // bass
     {.3f, .5f, .5f, .6f, .3f, .5f, .3f, .2f, .7f, 0, .65f, 0, .25f, .1f, .3f,
      0, .6f, .75f, .35f, .5f, .49f, .05f, .3f, .5f, 1}},
    {"Fretless Bass",  // bass
     {0, .5f, .5f, .85f, .35f, .5f, .4f, .45f, .6f, 0, .55f, .4f, .5f, .6f, .4f,
      .25f, .5f, .8f, .4f, .7f, .58f, 0, .3f, .5f, 1}},
    {"Whistler",  // wind
     {0, .5f, .5f, .85f, .35f, .5f, .32f, .3f, .5f, 0, .5f, 0, 0, 1, 0,
      .4f, .5f, .55f, .45f, .78f, .64f, .15f, .75f, .5f, 1}},
    {"Very Soft Pad",  // pad
     {.6f, .5f, .57f, 0, .3f, .5f, .25f, .3f, .55f, .1f, 0, .6f, .7f, .7f, .7f,
      .75f, .7f, .6f, .72f, .55f, .42f, .05f, .5f, .5f, 1}},
    {"Pizzicato",  // strings
     {.6f, .5f, .5f, 0, .3f, .5f, .45f, .2f, .56f, 0, 0, 0, .45f, 0, .3f,
      .12f, .6f, 0, .35f, .5f, .49f, 0, .5f, .5f, 1}},
    {"Synth Strings",  // strings
     {1, .5f, .58f, 0, .3f, .5f, .55f, .1f, .55f, 0, 0, .5f, .6f, .8f, .6f,
      .6f, .6f, .55f, .68f, .72f, .3f, 0, .5f, .5f, 1}},
    {"Synth Strings 2",  // strings
     {.6f, .75f, .6f, 0, .3f, .5f, .45f, .15f, .56f, .1f, 0, .3f, .6f, .8f, .62f,
      .45f, .6f, .6f, .65f, .65f, .45f, 0, .5f, .5f, 1}},
    {"Leslie Organ",  // keys
     {.5f, .75f, .5f, 0, .3f, .5f, .32f, .3f, .5f, .15f, 0, 0, 0, 1, 0,
      0, 0, 1, .05f, .82f, .32f, 0, .5f, .5f, 1}},
    {"Click Organ",  // keys
     {.6f, .75f, .5f, 0, .3f, .5f, .4f, .2f, .85f, 0, 0, 0, .12f, .3f, .05f,
      0, .1f, .8f, .05f, .5f, .45f, .02f, .5f, .5f, 1}},
    {"Hard Organ",  // keys
     {.7f, .9f, .5f, 0, .3f, .5f, .4f, .4f, .5f, 0, 0, 0, 0, 1, 0,
      0, 0, 1, .05f, .5f, .45f, 0, .5f, .5f, 1}},
    {"Bass Clarinet",  // wind
     {1, .5f, .5f, .6f, .3f, .5f, .35f, .25f, .58f, 0, .55f, .2f, .5f, .6f, .35f,
      .2f, .5f, .9f, .35f, .72f, .45f, .03f, .3f, .5f, 1}},
    {"Trumpet",  // brass
     {0, .5f, .52f, .6f, .3f, .5f, .35f, .25f, .68f, 0, .65f, .2f, .5f, .55f, .4f,
      .3f, .5f, .7f, .38f, .72f, .56f, .02f, .5f, .5f, 1}},
    {"Soft Horn",  // brass
     {.3f, .5f, .5f, 0, .3f, .5f, .3f, .1f, .6f, 0, .55f, .5f, .55f, .6f, .5f,
      .45f, .5f, .9f, .5f, .7f, .55f, 0, .45f, .5f, 1}},
    {"Brass Section",  // brass
     {.7f, .5f, .6f, 0, .3f, .5f, .35f, .2f, .68f, 0, 0, .6f, .55f, .5f, .45f,
      .35f, .5f, .6f, .45f, .72f, .45f, 0, .5f, .5f, 1}},
    {"Synth Brass",  // brass
     {.8f, .5f, .62f, 0, .3f, .5f, .45f, .35f, .72f, 0, 0, .1f, .4f, .35f, .45f,
      .02f, .5f, .6f, .45f, .7f, .45f, 0, .5f, .5f, 1}},
    {"Detuned Syn Brass [RB]",  // brass
     {.5f, .5f, .75f, 0, .3f, .5f, .45f, .3f, .7f, 0, 0, .35f, .5f, .45f, .45f,
      .15f, .5f, .6f, .55f, .7f, .45f, 0, .5f, .5f, 1}},
    {"Power PWM",  // pad
     {1, .5f, .5f, 0, .3f, .5f, .55f, .3f, .6f, 0, 0, .2f, .5f, .6f, .5f,
      .2f, .5f, .6f, .5f, .65f, .32f, 0, .5f, .5f, 1}},
    {"Water Velocity [KM]",  // effect
     {.3f, .5f, .5f, .6f, .3f, .5f, .3f, .7f, .75f, .3f, .9f, 0, .4f, .1f, .4f,
      0, .45f, .2f, .4f, .7f, .49f, .05f, .65f, .5f, 1}},
    {"Ghost [KM]",  // pad
     {.9f, .5f, .5f, 0, .3f, .5f, .3f, .3f, .6f, .4f, .5f, .8f, .8f, .7f, .8f,
      .93f, .8f, .8f, .72f, .45f, .45f, .5f, .65f, .5f, 1}},
    {"Soft E.Piano",  // keys
     {.3f, .75f, .5f, 0, .3f, .5f, .3f, .1f, .56f, 0, .6f, 0, .55f, .1f, .45f,
      0, .7f, .1f, .5f, .7f, .45f, 0, .5f, .5f, 1}},
    {"Thumb Piano",  // keys
     {.8f, .9f, .5f, 0, .3f, .5f, .3f, .5f, .56f, 0, .5f, 0, .35f, 0, .35f,
      .1f, .5f, 0, .4f, .5f, .49f, 0, .65f, .5f, 1}},
    {"Steel Drums [RB]",  // keys
     {.7f, .85f, .5f, 0, .3f, .5f, .28f, .4f, .56f, 0, .5f, 0, .45f, 0, .45f,
      .1f, .55f, 0, .5f, .5f, .49f, 0, .65f, .5f, 1}},
    {"Car Horn",  // effect
     {1, .59f, .5f, 0, .3f, .5f, .4f, .3f, .55f, 0, 0, 0, .3f, .8f, .2f,
      0, .5f, .6f, .2f, .5f, .45f, 0, .5f, .5f, 1}},
    {"Helicopter",  // effect
     {0, .25f, .5f, 0, .35f, .5f, .08f, .36f, .69f, 1, .5f, 1, 1, 0, 1,
      .96f, .5f, 1, .92f, .97f, .5f, 1, 0, .5f, 1}},
    {"Arctic Wind",  // effect
     {0, .5f, .5f, 0, .3f, .5f, .35f, .7f, .5f, .15f, .5f, .7f, .8f, .8f, .72f,
      .8f, .5f, .6f, .72f, .6f, .5f, 1, .5f, .5f, 1}},
    {"Thip",  // effect
     {0, .5f, .5f, .6f, .3f, .5f, .3f, .3f, .7f, 0, .6f, 0, .25f, 0, .2f,
      .05f, .45f, 0, .25f, .5f, .49f, 0, .65f, .5f, 1}},
    {"Synth Tom",  // effect
     {0, .5f, .5f, .6f, .35f, .75f, .35f, .2f, .62f, 0, .6f, 0, .35f, 0, .3f,
      .05f, .55f, 0, .45f, .5f, .49f, .1f, .45f, .5f, 1}},
    {"Squelchy Frog",  // effect
     {.5f, .5f, .5f, .85f, .3f, .6f, .3f, .85f, .75f, .3f, .6f, 0, .3f, .1f, .3f,
      0, .4f, .5f, .3f, .6f, .4f, 0, .3f, .5f, 1}},
};
