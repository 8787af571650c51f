"""The layer rule refuses what points the wrong way, however it is spelled, and nothing else:
the small tree in wrong/ is built with the game's own rule (tools/layers.cmake) and every wrong
reach must come out by name, the allowed includes must build, and a call into another scene
declared by hand must fail to link.

Environment (set by ctest): SNOWBUS_TOOLS, CMAKE_COMMAND, CMAKE_GENERATOR, CXX, WORK_DIR.
"""
import os
import re
import shutil
import subprocess
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

# (the file the compiler built, what it reached): every wrong reach in the tree.
REFUSED = [
    ("scenes/busstop/CleaningLayer.cpp", "scenes/giftshop/GiftLayer2.h"),  # "../giftshop/..."
    ("app/Routes.cpp", "scenes/home/HelloWorld.h"),                        # "../scenes/home/..."
    ("app/Globals.cpp", "platform/desktop/Options.h"),
    ("scenes/busstop/Tasks.cpp", "scenes/bodyshop/BodyPartsScene.h"),      # through Tasks.inl
    ("app/Host.cpp", "platform/desktop/DesktopHost.h"),                    # <platform/...>
    ("app/Audio.cpp", "engine/backends/sdl/SdlAudio.h"),
    ("app/Bad.cpp", "game/Routes.h"),                                      # through app/Bad.h
    ("scenes/busstop/Window.cpp", "platform/desktop/Options.h"),
]


def env(name):
    value = os.environ.get(name)
    if not value:
        raise AssertionError("%s is not set (run the test through ctest)" % name)
    return value


class LayerRule(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cmake = env("CMAKE_COMMAND")
        cls.build = os.path.join(env("WORK_DIR"), "layers-wrong")
        shutil.rmtree(cls.build, ignore_errors=True)
        configure = subprocess.run(
            [cmake, "-S", os.path.join(HERE, "wrong"), "-B", cls.build, "-G", env("CMAKE_GENERATOR"),
             "-DCMAKE_CXX_COMPILER=" + env("CXX"), "-DSNOWBUS_TOOLS=" + env("SNOWBUS_TOOLS")],
            capture_output=True, text=True, timeout=300)
        if configure.returncode != 0:
            raise AssertionError("the small tree does not configure:\n" + configure.stdout + configure.stderr)
        # Keep going past each failure, so that every case is tried.
        keep_going = ["-k", "0"] if "Ninja" in env("CMAKE_GENERATOR") else ["-k"]
        cls.result = subprocess.run([cmake, "--build", cls.build, "--"] + keep_going,
                                    capture_output=True, text=True, timeout=300)
        cls.output = cls.result.stdout + cls.result.stderr
        cls.reported = set(re.findall(r"^(\S+) reaches (\S+) \(", cls.output, re.M))

    def test_the_build_fails(self):
        self.assertNotEqual(self.result.returncode, 0, self.output)

    def test_every_wrong_reach_is_refused_by_name(self):
        for source, reached in REFUSED:
            with self.subTest(source=source):
                self.assertIn((source, reached), self.reported, self.output)
        self.assertEqual(self.reported, set(REFUSED), "reported beyond the cases")

    def test_allowed_includes_build(self):
        # A scene folder's own headers (also by a relative name), app/, the engine.
        for library in ("app", "scene_giftshop", "scene_bodyshop", "scene_home"):
            with self.subTest(library=library):
                self.assertTrue(any(f.startswith("lib" + library + ".") for f in os.listdir(self.build)),
                                "lib%s was not built:\n%s" % (library, self.output))
        self.assertTrue(os.path.exists(os.path.join(self.build, "scene_giftshop_links_alone")))

    def test_a_call_into_another_scene_without_an_include_does_not_link(self):
        self.assertRegex(self.output, r"undefined reference to `openWrapping\(\)'")
        self.assertFalse(os.path.exists(os.path.join(self.build, "scene_home_links_alone")))


if __name__ == "__main__":
    unittest.main()
