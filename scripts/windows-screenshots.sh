#!/usr/bin/env bash
# Regenerates the pictures of docs/windows.md: the wizard's pages and a message box, in English
# and German, with the touch-screen setting off and on, taken by the scenario runner on the real
# window (offscreen). Run from the repository root after building quorvane-scenario:
#   cmake --build build/default --target quorvane-scenario && scripts/windows-screenshots.sh
set -euo pipefail

build=${BUILD_DIR:-build/default}
tool="$build/apps/quorvane-scenario/quorvane-scenario"
out=docs/windows
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

[ -x "$tool" ] || { echo "windows-screenshots: build $tool first" >&2; exit 2; }
mkdir -p "$out"
rm -f "$out"/*.png

# scenario, the picture to keep (the step of the page, or "message"), its name in the docs
shots=(
  "drive-moves step1 remote"
  "cell-edit step2 measure"
  "measured-cone step2 measure-help"
  "cell-edit step7 results"
  "host-off-plane step5 axis"
  "host-off-circle step5 axis-inside-outside"
  "offline-offset-plane step4 offsets"
  "offline-offset-plane message message"
  "keypad keypad keypad"
  "cone-rows step7 results-12-rows"
)

for language in 1033:en 1031:de; do
  lcid=${language%%:*}
  tag=${language##*:}
  for touch in false true; do
    for shot in "${shots[@]}"; do
      read -r scenario step name <<<"$shot"
      # A scenario with a German twin (its host answers the German prompts) gives the German
      # pictures.
      if [ "$tag" = de ] && [ -f "scenarios/$scenario-de.json" ]; then
        scenario="$scenario-de"
      fi
      variant="$work/$scenario-$tag-$touch"
      if [ ! -d "$variant" ]; then
        # The scenario with the language and the touch-screen setting of this picture.
        python3 - "$PWD/scenarios/$scenario.json" "$variant.json" "$lcid" "$touch" <<'PY'
import json, os, sys
source, target, lcid, touch = sys.argv[1:]
if os.path.basename(source) == "keypad.json":
    # The keypad as the host opens it through the agent, on the measure page of a circle.
    source = os.path.join(os.path.dirname(source), "cell-edit.json")
    s = json.load(open(source))
    s["operator"] = [{"when": {"page": 2}, "do": [{"call": "KeyPad.GetDouble", "args": ["Offset 1", 2.5]}, "cancel"]}]
elif os.path.basename(source) == "cone-rows.json":
    # A cone whose report shows twelve rows, more than the results page's nine row pitches.
    source = os.path.join(os.path.dirname(source), "measured-cone.json")
    s = json.load(open(source))
    extra = ["", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Users\\Operator\\InspectionDefaults\\Cone]",
             '"Rows"="X,Y,Z,DI,RD,AN,I,J,K,PS,FM,RO"']
    registry = s.get("registry", ["Windows Registry Editor Version 5.00"])
    s["registry"] = (registry.splitlines() if isinstance(registry, str) else registry) + extra
else:
    s = json.load(open(source))
s["language"] = int(lcid)
base = os.path.dirname(source)
s["registryFiles"] = [os.path.normpath(os.path.join(base, f)) for f in s.get("registryFiles", [])]
registry = s.get("registry", ["Windows Registry Editor Version 5.00"])
if isinstance(registry, str):
    registry = registry.splitlines()
registry += ["", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Orlenda\\Settings]", '"Touchscreen"="%s"' % touch]
s["registry"] = registry
json.dump(s, open(target, "w"), indent=1)
PY
        # A host scripted in English may not understand every German prompt; the pages up to
        # there are still taken.
        "$tool" run "$variant.json" --window qt --screenshots "$variant" >/dev/null 2>&1 || true
      fi
      picture=$(ls "$variant"/*-"$step".png 2>/dev/null | head -1 || true)
      touchName=$([ "$touch" = true ] && echo touch || echo mouse)
      if [ -z "$picture" ]; then
        echo "windows-screenshots: $scenario ($tag, touch $touch) showed no $step" >&2
        continue
      fi
      cp "$picture" "$out/$tag-$touchName-$name.png"
    done
  done
done
# A German desktop: the number setting de_DE (a comma as decimal separator) on the results grid
# and on the keypad the host opens, while every command keeps "." (scenarios/german-desktop.json).
python3 - "$PWD/scenarios/german-desktop.json" "$work/desktop-keypad.json" <<'PY'
import json, os, sys
source, target = sys.argv[1:]
s = json.load(open(source))
base = os.path.dirname(source)
s["registryFiles"] = [os.path.normpath(os.path.join(base, f)) for f in s.get("registryFiles", [])]
s["operator"] = [{"when": {"page": 2}, "do": [{"call": "KeyPad.GetDouble", "args": ["Offset 1", 2.5]}, "cancel"]}]
json.dump(s, open(target, "w"), indent=1)
PY
LC_ALL=de_DE.UTF-8 "$tool" run scenarios/german-desktop.json --window qt --screenshots "$work/desktop" >/dev/null 2>&1 || true
LC_ALL=de_DE.UTF-8 "$tool" run "$work/desktop-keypad.json" --window qt --screenshots "$work/desktop-keypad" >/dev/null 2>&1 || true
for shot in "desktop step7 results" "desktop-keypad keypad keypad"; do
  read -r run step name <<<"$shot"
  picture=$(ls "$work/$run"/*-"$step".png 2>/dev/null | head -1 || true)
  if [ -z "$picture" ]; then
    echo "windows-screenshots: german-desktop showed no $step" >&2
    continue
  fi
  cp "$picture" "$out/de-desktop-$name.png"
done
# One page on a screen of two device pixels to a pixel: text and artwork drawn at that ratio.
scaled="$work/scaled"
QT_SCALE_FACTOR=2 "$tool" run scenarios/cell-edit.json --window qt --screenshots "$scaled" >/dev/null 2>&1 || true
picture=$(ls "$scaled"/*-step2.png 2>/dev/null | head -1 || true)
if [ -n "$picture" ]; then
  cp "$picture" "$out/en-mouse-measure-scale2.png"
else
  echo "windows-screenshots: cell-edit at scale factor 2 showed no step2" >&2
fi
ls "$out"
