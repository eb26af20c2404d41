#!/usr/bin/python3
"""Every bundled tool's manifest (the ids of plugins/plugins.json) gives its
name, shortName, description and caption in each of the ten shipped
languages, none of them empty, with the same number of lines as the English
text, so a missing translation fails here rather than showing English."""
import json
import os
import sys

root = sys.argv[1]
languages = ["en", "de", "fr", "es", "it", "pt-BR", "ru", "ja", "zh-CN", "ar"]
fields = ["name", "shortName", "description", "caption"]


def load(path):
    with open(path, encoding="utf-8-sig") as f:
        return json.load(f)


failures = []
order = load(os.path.join(root, "plugins/plugins.json"))["order"]
for tool in order:
    manifest = load(os.path.join(root, "plugins", tool, "plugin.json"))
    for field in fields:
        texts = manifest.get(field)
        if not isinstance(texts, dict):
            failures.append(f"{tool}: {field} is not given by language")
            continue
        for tag in languages:
            text = texts.get(tag)
            if not isinstance(text, str) or not text.strip():
                failures.append(f"{tool}: {field} has no {tag} text")
            elif text.count("\n") != texts["en"].count("\n"):
                failures.append(f"{tool}: {field} in {tag} has another number of lines than in English")
        for tag in set(texts) - set(languages):
            failures.append(f"{tool}: {field} has a text in {tag}, which is not a shipped language")

for failure in failures:
    print("FAILED: " + failure)
print(f"{len(order)} bundled manifests, {len(failures)} failure(s)")
sys.exit(1 if failures else 0)
