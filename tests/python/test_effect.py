"""morvanta.Effect against Morvanta.so through its VST 2.x entry point, bit
for bit: worked examples, block sizes on both paths, a long random stream,
timed changes; and every bad input with its exception and nothing changed."""

import threading

import numpy as np
import pytest

import morvanta
from conftest import music
from vst2 import Vst2Effect

NAMES = morvanta.PARAMETERS
WORKED_INPUT = np.array([1, 0, 0, 0, -1, 0.5], dtype=np.float32)


SHOWN = ["drive", "lforate", "lfodepth", "lfooffset", "gain", "oversample"]


def index_of(name):
    return NAMES.index(name) if name in NAMES else SHOWN.index(name.lower())


def same_bits(a, b):
    return a.dtype == b.dtype and a.shape == b.shape and np.array_equal(a.view(np.uint32), b.view(np.uint32))


@pytest.fixture
def reference(plugin_path):
    made = []

    def make(sample_rate=44100.0, **settings):
        effect = Vst2Effect(plugin_path, sample_rate)
        for name, raw in settings.items():
            effect.set_parameter(NAMES.index(name), raw)
        made.append(effect)
        return effect

    yield make
    for effect in made:
        effect.close()


@pytest.mark.parametrize("oversample, expected", [
    (0.25, [0.5776518, -2.2096283e-06, -4.3705195e-06, -7.2042667e-06, -0.57766247, 0.44818729]),
    (1.0, [0.089707196, 0.35519171, 0.36228183, 0.18809015, -0.030260473, -0.33079794]),
])
def test_worked_examples(oversample, expected, reference):
    out = morvanta.Effect(44100, oversample=oversample).process(WORKED_INPUT)
    assert same_bits(out[0], np.array(expected, dtype=np.float32))
    assert same_bits(out[0], out[1])
    assert same_bits(out, reference(oversample=oversample).render(np.stack([WORKED_INPUT] * 2)))


@pytest.mark.parametrize("oversample", [0.25, 1.0])
@pytest.mark.parametrize("block_size", [1, 7, 8, 64, 511, 512, 1024, 1025, 4096, 65536])
def test_block_sizes_on_both_paths(block_size, oversample, reference):
    audio = music(20000, seed=block_size)
    settings = dict(drive=0.6, lfo_rate=0.9, lfo_depth=0.5, lfo_offset=0.4, gain=0.6, oversample=oversample)
    effect = morvanta.Effect(44100, **settings)
    host = reference(**settings)
    # Two calls: the second continues the first's state, as a host's blocks do.
    for part in (audio[:, :12345], audio[:, 12345:]):
        assert same_bits(effect.process(part, block_size=block_size), host.render(part, block_size))


def test_long_random_stream_at_random_blocks_and_rates(reference):
    rng = np.random.default_rng(29)
    for rate in (22050.0, 44100.0, 96000.0):
        settings = {name: float(np.float32(rng.random())) for name in NAMES}
        effect, host = morvanta.Effect(rate, **settings), reference(rate, **settings)
        for _ in range(12):
            part = (rng.standard_normal((2, int(rng.integers(1, 30000)))) * rng.random() * 3).astype(np.float32)
            block = int(rng.integers(1, 3000))
            assert same_bits(effect.process(part, block_size=block), host.render(part, block))


def test_timed_changes_equal_split_blocks(reference):
    audio = music(30000, seed=5)
    changes = [(0, "drive", 0.9), (100, "oversample", 1.0), (100, "Gain", 0.5), (777, "lfo_rate", 1.0),
               (5000, "oversample", 0.0), (4999, "LFODepth", 0.8), (20000, "lfo_offset", 0.7), (30000, "drive", 0.1)]
    effect, host = morvanta.Effect(44100), reference()
    expected = host.render(audio, 512, [(frame, index_of(name), raw) for frame, name, raw in changes])
    assert same_bits(effect.process(audio, block_size=512, changes=changes), expected)
    # A change at the last frame holds from the next call on.
    assert effect.drive == np.float32(0.1)
    more = music(2000, seed=6)
    assert same_bits(effect.process(more), host.render(more))


def test_mono_float64_and_strides_feed_what_morvanta_render_feeds(reference):
    mono = music(5000, channels=1)[0]
    expected = reference(drive=0.7).render(np.stack([mono, mono]))
    wide = mono.astype(np.float64)
    strided = np.zeros((3, 2 * len(mono)), dtype=np.float32)
    strided[1, ::2] = mono
    for audio in (mono, mono[np.newaxis, :], wide, wide * (1 + 2.0 ** -40), strided[1, ::2], np.asfortranarray(
            np.stack([mono, mono]))):
        assert same_bits(morvanta.Effect(44100, drive=0.7).process(audio), expected)
    # A stereo array reversed along frames is read as it stands.
    stereo = music(3000, seed=9)
    assert same_bits(morvanta.Effect(44100).process(stereo[:, ::-1]),
                     reference().render(np.ascontiguousarray(stereo[:, ::-1])))


def test_nan_input_stays_nan_until_reset(reference):
    effect, host = morvanta.Effect(44100), reference()
    audio = music(2000)
    audio[:, 100] = np.nan
    out = effect.process(audio)
    assert same_bits(out, host.render(audio))
    assert np.isnan(effect.process(music(1000, seed=3))[:, -1]).all()
    host.render(music(1000, seed=3))
    effect.reset()
    host.switch_off_and_on()
    clean = music(3000, seed=4)
    out = effect.process(clean)
    assert not np.isnan(out).any()
    assert same_bits(out, host.render(clean))


def test_four_threads_give_the_serial_bits():
    inputs = [music(60000, seed=seed) for seed in range(4)]
    serial = [morvanta.Effect(44100, drive=0.2 * i, oversample=i % 2).process(a, block_size=256)
              for i, a in enumerate(inputs)]
    results = [None] * 4

    def run(i):
        effect = morvanta.Effect(44100, drive=0.2 * i, oversample=i % 2)
        results[i] = np.concatenate([effect.process(part, block_size=256) for part in np.array_split(inputs[i], 3,
                                                                                                         axis=1)], axis=1)

    threads = [threading.Thread(target=run, args=(i,)) for i in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for got, want in zip(results, serial):
        assert same_bits(got, want)


def test_parameters_list_names_values_texts_and_labels(reference):
    effect = morvanta.Effect(44100, drive=0.5, gain=0.75, oversample=1.0)
    host = reference(drive=0.5, gain=0.75, oversample=1.0)
    listed = effect.parameters
    assert [p.name for p in listed] == ["Drive", "LFORate", "LFODepth", "LFOOffset", "Gain", "Oversample"]
    assert [p.keyword for p in listed] == list(NAMES)
    assert [p.label for p in listed] == ["dB", "Hz", "-", "-", "dB", ""]
    assert [p.value for p in listed] == [np.float32(v) for v in (0.5, 0.1, 0.1, 0.1, 0.75, 1.0)]
    assert [p.text for p in listed] == [host.display(i) for i in range(6)]
    assert listed[0].text == "23.48033"


@pytest.mark.parametrize("name, text, shown, raw", [
    ("gain", "0.000000", "0.000000", 0.75), ("Drive", "23.48033 dB", "23.48033", 0.5),
    ("lfo_rate", " 0.353553 Hz ", "0.353553", 0.5), ("oversample", "8X", "8X", 1.0),
    ("Oversample", "off", "OFF", 0.25), ("lfo_depth", "0.0625", "0.062500", 0.5), ("drive", "1000 dB", "62.61424", 1.0),
    ("gain", "-oo", "-27.0927", 0.0),
])
def test_set_text_reads_the_texts_the_plugin_shows(name, text, shown, raw):
    effect = morvanta.Effect(44100)
    effect.set_text(name, text)
    assert effect.text(name) == shown
    assert effect[name] == pytest.approx(raw, abs=1e-6)


def test_every_display_text_reads_back_to_itself():
    effect = morvanta.Effect(44100)
    for name in NAMES:
        for raw in np.linspace(0, 1, 41, dtype=np.float32):
            effect[name] = float(raw)
            shown = effect.text(name)
            effect.set_text(name, shown)
            assert effect.text(name) == shown


def test_presets_round_trip_and_load_into_the_plugin(tmp_path, reference):
    effect = morvanta.Effect(48000, drive=0.65, lfo_rate=0.3, gain=0.5, oversample=1.0)
    effect.program_name = "Hot"
    path = tmp_path / "hot.fxp"
    effect.save_preset(path)
    data = path.read_bytes()
    assert len(data) == 80 and data[:4] == b"CcnK" and data[16:20] == b"MRVN"
    loaded = morvanta.Effect.from_preset(path, sample_rate=48000)
    assert loaded.program_name == "Hot"
    assert [p.value for p in loaded.parameters] == [p.value for p in effect.parameters]
    audio = music(4000)
    assert same_bits(loaded.process(audio), reference(48000.0, drive=0.65, lfo_rate=0.3, gain=0.5,
                                                      oversample=1.0).render(audio))
    assert not list(tmp_path.glob(".*"))


def preset_bytes(values=(0.3, 0.1, 0.1, 0.1, 0.7, 0.25), effect_id=b"MRVN", name=b"Test"):
    import struct
    body = b"FxCk" + struct.pack(">i", 1) + effect_id + struct.pack(">ii", 1, len(values)) + name.ljust(28, b"\0")
    body += b"".join(struct.pack(">f", v) for v in values)
    return b"CcnK" + struct.pack(">i", len(body)) + body


def test_a_preset_value_outside_0_to_1_counts_as_the_nearer_end(tmp_path):
    path = tmp_path / "wide.fxp"
    path.write_bytes(preset_bytes((1.5, -0.5, 0.2, 0.3, 7.0, -1e30)))
    effect = morvanta.Effect.from_preset(path)
    assert [p.value for p in effect.parameters] == [1.0, 0.0, np.float32(0.2), np.float32(0.3), 1.0, 0.0]


BAD_PRESETS = [
    ("another effect", preset_bytes(effect_id=b"ABCD"), "another effect"),
    ("NaN", preset_bytes((0.3, float("nan"), 0.1, 0.1, 0.7, 0.25)), "LFORate"),
    ("infinity", preset_bytes((0.3, 0.1, 0.1, float("inf"), 0.7, 0.25)), "LFOOffset"),
    ("minus infinity", preset_bytes((float("-inf"), 0.1, 0.1, 0.1, 0.7, 0.25)), "Drive"),
    ("five values", preset_bytes((0.3, 0.1, 0.1, 0.1, 0.7)), "5 parameters"),
    ("cut short", preset_bytes()[:60], "not a preset"),
    ("empty", b"", "not a preset"),
    ("not a preset", b"RIFF" + bytes(76), "not a preset"),
]


@pytest.mark.parametrize("data, words", [(d, w) for _, d, w in BAD_PRESETS], ids=[i for i, _, _ in BAD_PRESETS])
def test_bad_presets_are_refused_and_change_nothing(tmp_path, data, words):
    path = tmp_path / "bad.fxp"
    path.write_bytes(data)
    effect = morvanta.Effect(44100, drive=0.9)
    effect.program_name = "Mine"
    before = [(p.value, p.text) for p in effect.parameters]
    with pytest.raises(ValueError, match=words):
        effect.load_preset(path)
    with pytest.raises(ValueError, match=words):
        morvanta.Effect.from_preset(path)
    assert [(p.value, p.text) for p in effect.parameters] == before and effect.program_name == "Mine"


def test_a_missing_preset_is_an_os_error(tmp_path):
    with pytest.raises(OSError, match="missing.fxp"):
        morvanta.Effect.from_preset(tmp_path / "missing.fxp")


def test_saving_where_nothing_can_be_written_fails_and_leaves_nothing(tmp_path):
    with pytest.raises(morvanta.RenderError, match="cannot write"):
        morvanta.Effect(44100).save_preset(tmp_path / "no" / "such.fxp")
    assert list(tmp_path.iterdir()) == []


STEREO = music(1000)
BAD_CALLS = [
    ("3 channels", lambda e: e.process(np.zeros((3, 100), np.float32)), ValueError, "3 channels"),
    ("3 dimensions", lambda e: e.process(np.zeros((2, 2, 100), np.float32)), ValueError, "3 dimensions"),
    ("0 dimensions", lambda e: e.process(np.array(1.0, np.float32)), ValueError, "0 dimensions"),
    ("int16", lambda e: e.process(np.zeros((2, 100), np.int16)), TypeError, "int16"),
    ("float16", lambda e: e.process(np.zeros((2, 100), np.float16)), TypeError, "float16"),
    ("a list", lambda e: e.process([[0.0] * 10] * 2), TypeError, "numpy array"),
    ("block 0", lambda e: e.process(STEREO, block_size=0), ValueError, "block size 0"),
    ("block 65537", lambda e: e.process(STEREO, block_size=65537), ValueError, "65536"),
    ("unknown change name", lambda e: e.process(STEREO, changes=[(10, "drvie", 0.5)]), ValueError, "drvie"),
    ("change value 1.5", lambda e: e.process(STEREO, changes=[(10, "drive", 1.5)]), ValueError, "from 0 to 1"),
    ("change value NaN", lambda e: e.process(STEREO, changes=[(10, "drive", float("nan"))]), ValueError, "nan"),
    ("change past the end", lambda e: e.process(STEREO, changes=[(1001, "drive", 0.5)]), ValueError, "1001"),
    ("negative change frame", lambda e: e.process(STEREO, changes=[(-1, "drive", 0.5)]), ValueError, "-1"),
    ("change not a tuple", lambda e: e.process(STEREO, changes=["drive"]), TypeError, "tuple"),
    ("change frame a float", lambda e: e.process(STEREO, changes=[(1.5, "drive", 0.5)]), TypeError, "integer"),
    ("unknown name", lambda e: e.__setitem__("volume", 0.5), ValueError, "volume"),
    ("value above 1", lambda e: setattr(e, "drive", 1.01), ValueError, "from 0 to 1"),
    ("value below 0", lambda e: e.__setitem__("gain", -0.1), ValueError, "from 0 to 1"),
    ("value infinite", lambda e: setattr(e, "gain", float("inf")), ValueError, "gain"),
    ("value a text", lambda e: setattr(e, "gain", "loud"), TypeError, "number"),
    ("text not a value", lambda e: e.set_text("drive", "loud"), ValueError, "loud"),
    ("text of unknown name", lambda e: e.set_text("warmth", "1"), ValueError, "warmth"),
]


@pytest.mark.parametrize("call, error, words", [c[1:] for c in BAD_CALLS], ids=[c[0] for c in BAD_CALLS])
def test_bad_calls_raise_and_change_nothing(call, error, words, reference):
    effect = morvanta.Effect(44100, drive=0.7)
    effect.process(STEREO)
    before = [p.value for p in effect.parameters]
    with pytest.raises(error, match=words):
        call(effect)
    assert [p.value for p in effect.parameters] == before
    # The state went on untouched: the next block is the one the plug-in gives.
    host = reference(drive=0.7)
    host.render(STEREO)
    assert same_bits(effect.process(STEREO), host.render(STEREO))


@pytest.mark.parametrize("rate", [0, -44100, float("nan"), float("inf"), float("-inf"), 1e-46, 1e-30, 0.999, 1e39])
def test_sample_rates_below_the_lowest_or_not_finite_are_refused(rate):
    with pytest.raises(ValueError, match="sample rate"):
        morvanta.Effect(rate)
    with pytest.raises(ValueError, match="sample rate"):
        morvanta.Effect.from_preset(__file__, sample_rate=rate)


def test_the_lowest_sample_rate_is_taken():
    assert morvanta.Effect(1.0).process(STEREO).shape == STEREO.shape


@pytest.mark.parametrize("settings, words", [
    ({"dirve": 0.5}, "dirve"), ({"drive": 2.0}, "from 0 to 1"), ({"gain": float("nan")}, "gain"),
])
def test_bad_settings_make_no_effect(settings, words):
    with pytest.raises(ValueError, match=words):
        morvanta.Effect(44100, **settings)


def test_zero_frames_give_an_empty_output_and_apply_the_changes():
    effect = morvanta.Effect(44100)
    out = effect.process(np.zeros((2, 0), np.float32), changes=[(0, "drive", 0.9)])
    assert out.shape == (2, 0) and out.dtype == np.float32
    assert effect.drive == np.float32(0.9)
