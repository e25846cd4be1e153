"""Morvanta.so driven through its exported entry point, as a VST 2.x host
drives it: the reference every render of the module is compared with."""

import ctypes

import numpy as np

_intptr = ctypes.c_ssize_t
_Callback = ctypes.CFUNCTYPE(_intptr, ctypes.c_void_p, ctypes.c_int32, ctypes.c_int32, _intptr, ctypes.c_void_p,
                             ctypes.c_float)
_Dispatcher = ctypes.CFUNCTYPE(_intptr, ctypes.c_void_p, ctypes.c_int32, ctypes.c_int32, _intptr, ctypes.c_void_p,
                               ctypes.c_float)
_Process = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(ctypes.POINTER(ctypes.c_float)),
                            ctypes.POINTER(ctypes.POINTER(ctypes.c_float)), ctypes.c_int32)
_SetParameter = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int32, ctypes.c_float)
_GetParameter = ctypes.CFUNCTYPE(ctypes.c_float, ctypes.c_void_p, ctypes.c_int32)


class _AEffect(ctypes.Structure):
    _fields_ = [
        ("magic", ctypes.c_int32), ("dispatcher", _Dispatcher), ("process", _Process),
        ("setParameter", _SetParameter), ("getParameter", _GetParameter), ("numPrograms", ctypes.c_int32),
        ("numParams", ctypes.c_int32), ("numInputs", ctypes.c_int32), ("numOutputs", ctypes.c_int32),
        ("flags", ctypes.c_int32), ("resvd1", _intptr), ("resvd2", _intptr), ("initialDelay", ctypes.c_int32),
        ("realQualities", ctypes.c_int32), ("offQualities", ctypes.c_int32), ("ioRatio", ctypes.c_float),
        ("object", ctypes.c_void_p), ("user", ctypes.c_void_p), ("uniqueID", ctypes.c_int32),
        ("version", ctypes.c_int32), ("processReplacing", _Process), ("processDoubleReplacing", ctypes.c_void_p),
        ("future", ctypes.c_char * 56),
    ]


_OPEN, _CLOSE, _GET_PARAM_DISPLAY, _SET_SAMPLE_RATE, _SET_BLOCK_SIZE, _MAINS_CHANGED = 0, 1, 7, 10, 11, 12
_AUDIO_MASTER_VERSION = 1


@_Callback
def _host(effect, opcode, index, value, ptr, opt):
    return 2400 if opcode == _AUDIO_MASTER_VERSION else 0


class Vst2Effect:
    """One instance: made, opened, given the rate and block size and switched
    on, as hosts start an effect."""

    def __init__(self, library_path, sample_rate=44100.0, block_size=512):
        self.library = ctypes.CDLL(library_path)
        main = self.library.VSTPluginMain
        main.restype = ctypes.POINTER(_AEffect)
        main.argtypes = [_Callback]
        self.pointer = main(_host)
        assert self.pointer, "VSTPluginMain answered null"
        self.record = self.pointer.contents
        self._call(_OPEN)
        self._call(_SET_SAMPLE_RATE, opt=sample_rate)
        self._call(_SET_BLOCK_SIZE, value=block_size)
        self._call(_MAINS_CHANGED, value=1)

    def _call(self, opcode, index=0, value=0, ptr=None, opt=0.0):
        return self.record.dispatcher(ctypes.cast(self.pointer, ctypes.c_void_p), opcode, index, value, ptr, opt)

    def close(self):
        if self.pointer:
            self._call(_MAINS_CHANGED, value=0)
            self._call(_CLOSE)
            self.pointer = None

    def set_parameter(self, index, raw):
        self.record.setParameter(ctypes.cast(self.pointer, ctypes.c_void_p), index, raw)

    def display(self, index):
        text = ctypes.create_string_buffer(64)
        self._call(_GET_PARAM_DISPLAY, index, ptr=ctypes.cast(text, ctypes.c_void_p))
        return text.value.decode()

    def switch_off_and_on(self):
        self._call(_MAINS_CHANGED, value=0)
        self._call(_MAINS_CHANGED, value=1)

    def process_block(self, left, right):
        """One processReplacing call; left and right are float32 arrays."""
        frames = len(left)
        inputs = (ctypes.POINTER(ctypes.c_float) * 2)(*(np.ctypeslib.as_ctypes(c) if frames else None
                                                         for c in (left, right)))
        out = np.zeros((2, frames), dtype=np.float32)
        outputs = (ctypes.POINTER(ctypes.c_float) * 2)(*(np.ctypeslib.as_ctypes(out[c]) if frames else None
                                                          for c in range(2)))
        if frames:
            self.record.processReplacing(ctypes.cast(self.pointer, ctypes.c_void_p), inputs, outputs, frames)
        return out

    def render(self, audio, block_size=512, changes=()):
        """audio (2, frames) float32 in blocks of block_size, each block split
        again at the changes' frames, the changes set between the pieces."""
        audio = np.ascontiguousarray(audio, dtype=np.float32)
        frames = audio.shape[1]
        cuts = sorted({*range(0, frames, block_size), *(frame for frame, _, _ in changes if frame < frames), frames})
        pending = sorted(changes, key=lambda change: change[0])
        pieces = []
        for start, end in zip(cuts, cuts[1:]):
            while pending and pending[0][0] <= start:
                _, index, raw = pending.pop(0)
                self.set_parameter(index, raw)
            left = np.ascontiguousarray(audio[0, start:end])
            right = np.ascontiguousarray(audio[1, start:end])
            pieces.append(self.process_block(left, right))
        for _, index, raw in pending:
            self.set_parameter(index, raw)
        return np.concatenate(pieces, axis=1) if pieces else np.zeros((2, 0), dtype=np.float32)
