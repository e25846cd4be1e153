"""Morvanta, the stereo distortion, from Python.

    import morvanta
    effect = morvanta.Effect(48000, drive=0.6, oversample=1.0)
    wet = effect.process(dry)            # dry: (2, frames), (1, frames) or (frames,)

Parameters are raw values from 0 to 1, by the keyword names drive,
lfo_rate, lfo_depth, lfo_offset, gain and oversample (or the names the
plug-in shows, Drive, LFORate, ..., in any case). The output is the
plug-in's, bit for bit: what morvanta-render gives for the same file,
settings and block size. See docs/python.md.
"""

from ._engine import MAX_BLOCK_SIZE, Effect, Parameter, RenderError, __version__, render_file

PARAMETERS = ("drive", "lfo_rate", "lfo_depth", "lfo_offset", "gain", "oversample")

__all__ = ["Effect", "Parameter", "RenderError", "render_file", "MAX_BLOCK_SIZE", "PARAMETERS"]
