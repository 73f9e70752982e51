# Makes every model file under assets/models/ again from the scripts beside it.
#   blender -b --factory-startup -P tools/models/build_all.py
# (Debian: apt-get install blender python3-numpy; a build of the game never needs it.)
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import characters  # noqa: E402
import kit  # noqa: E402
import locomotive  # noqa: E402
import monster  # noqa: E402
import props  # noqa: E402
import weapons  # noqa: E402


def build():
    for script in (characters, monster, locomotive, weapons, props):
        script.build()


if __name__ == "__main__":
    kit.main(build)
