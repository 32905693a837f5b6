"""launcher-pack as an operator uses it: checks, packing and the report of a packed client."""

import json
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import zlib

import pytest

import harness


def inspect(packed, *flags):
    return subprocess.run([harness.PACK, "--inspect", packed, *flags], capture_output=True, text=True)


def demo_text():
    return harness.brand_text()


def test_demo_brand_packs_cleanly_and_reads_back(tmp_path):
    out = str(tmp_path / "client")
    result = harness.pack(harness.DEMO_CONFIG, out)
    assert result.returncode == 0, result.stderr
    assert "warning" not in result.stderr
    assert os.access(out, os.X_OK)
    with open(harness.CLIENT, "rb") as f:
        client = f.read()
    with open(out, "rb") as f:
        assert f.read(len(client)) == client

    report = json.loads(inspect(out, "--json").stdout)
    names = {m["name"]: m["size"] for m in report["members"]}
    for picture in os.listdir(harness.DEMO_CONFIG):
        size = os.path.getsize(os.path.join(harness.DEMO_CONFIG, picture))
        assert names["config/" + picture] == size
    assert report["gameHeader"] == "client://loadgame|"
    assert report["settings"]["title"] == "演示游戏"
    assert report["settings"]["port"] == 8765
    assert report["settings"]["BoLihk"] is False
    assert len(report["edgeImages"]) == 8
    assert [link["type"] for link in report["links"]] == [1, 2, 3, 4]
    assert set(report["gameButtons"][0]) == {"x", "y", "type", "image", "color", "title", "url", "tips"}
    assert set(report["pictures"][0]) == {"x", "y", "width", "height", "interval", "count"}


def test_settings_carry_every_key_of_the_global_section(tmp_path):
    out = str(tmp_path / "client")
    assert harness.pack(harness.DEMO_CONFIG, out).returncode == 0
    settings = json.loads(inspect(out, "--json").stdout)["settings"]
    keys = {line.split("=", 1)[0].strip()
            for line in demo_text().split("[", 2)[1].splitlines() if "=" in line}
    steering = {"gameheader", "linkCount", "menuCount", "picCount", "gameButtonCount"}
    steering |= {"edgeImage%d" % i for i in range(1, 9)}
    assert keys - steering == set(settings)


def test_text_report_matches_the_json_report(tmp_path):
    out = str(tmp_path / "client")
    assert harness.pack(harness.DEMO_CONFIG, out).returncode == 0
    text = inspect(out).stdout
    report = json.loads(inspect(out, "--json").stdout)
    assert "  closeMsg = " + report["settings"]["closeMsg"] in text
    assert "[gamebutton8]" in text and "[gamebutton9]" not in text
    assert "  config/main1.png (" in text


ERRORS = [
    ("no cg.txt", dict(remove=["cg.txt"]), "cg.txt is missing"),
    ("linkCount 0", dict(replace={"cg.txt": demo_text().replace("linkCount=4", "linkCount=0")}),
     "linkCount is missing or below 1: the client ends without a window"),
    ("no main1.png", dict(remove=["main1.png"]), "main1.png is missing"),
    # Cut short, these would name another place.
    ("a long bridgeOrigins",
     dict(replace={"cg.txt": demo_text().replace(
         "bridgeOrigins=", "bridgeOrigins=" + ",".join(["https://pay%03d.example.com" % i
                                                        for i in range(12)]))}),
     "[global] bridgeOrigins is 323 bytes; it holds 255"),
    ("main1.png a GIF", dict(replace={"main1.png": "GIF89a not a png"}),
     "main1.png is not a PNG picture"),
    ("no style.png", dict(remove=["style.png"]), "style.png is missing"),
    ("style.png no picture", dict(replace={"style.png": "not a picture"}),
     "style.png is not a PNG picture"),
    ("no gameheader", dict(replace={"cg.txt": re.sub(r"(?m)^gameheader=.*\n", "", demo_text())}),
     "gameheader is empty"),
    ("no login page", dict(replace={"cg.txt": demo_text().replace("type=4", "type=5")}),
     "no link of type 4"),
    ("a long login URL",
     dict(replace={"cg.txt": demo_text().replace(
         "url=http://127.0.0.1:8765/launcher/login.html",
         "url=http://127.0.0.1:8765/launcher/login.html?" + "x" * 250)}),
     "[link4] url is 292 bytes; it holds 255"),
]


@pytest.mark.parametrize("what,change,message", ERRORS, ids=[e[0] for e in ERRORS])
def test_what_would_stop_the_client_is_an_error(tmp_path, what, change, message):
    config = harness.copy_config(str(tmp_path / "config"), **change)
    out = str(tmp_path / "client")
    result = harness.pack(config, out)
    assert result.returncode == 1
    assert "error: " in result.stderr and message in result.stderr
    assert not os.path.exists(out)
    forced = harness.pack(config, out, force=True)
    assert forced.returncode == 0 and os.path.exists(out)


def test_other_problems_are_warnings(tmp_path):
    text = (demo_text()
            .replace("[global]", "[global]\ncolour=3", 1)
            .replace("edgeImage3=3", "edgeImage3=40")
            .replace("gameButtonCount=8", "gameButtonCount=9")
            .replace("version=1.0", "version=v1.0")
            + "\n[gamebutton2]\nimagee=1\n[skin]\nx=1\n")
    config = harness.copy_config(str(tmp_path / "config"), remove=["2_d.png"],
                                 replace={"cg.txt": text, "logo.png": "not a picture"})
    result = harness.pack(config, str(tmp_path / "client"))
    assert result.returncode == 0, result.stderr
    expected = [
        "[global] colour: unknown key",
        "[gamebutton2] imagee: unknown key",
        "section [skin] is not read",
        "edgeImage3 is 40, outside 1..picCount (15)",
        "section [gamebutton9] is missing",
        "[gamebutton9] image is 0, outside 1..picCount",
        "2_d.png is missing",
        "logo.png is not a PNG picture",
        'version "v1.0" is not MAJOR.MINOR: updates compare it as 0.0',
    ]
    for warning in expected:
        assert warning in result.stderr
    # A finding of one line names it.
    colour = text.splitlines().index("colour=3") + 1
    assert "warning: cg.txt:%d: [global] colour: unknown key" % colour in result.stderr


def png(width, height):
    """A whole RGBA PNG of one colour, of any size, without a file to keep."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))
    squeeze, row = zlib.compressobj(9), b"\0" + b"\xe0\x20\x30\xff" * width
    pixels = b"".join(squeeze.compress(row) for _ in range(height)) + squeeze.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) +
            chunk(b"IEND", b""))


LINK1_URL = "url=http://127.0.0.1:8765/site/index.html"
PAY_URL = "url=http://127.0.0.1:8765/site/pay.html"  # of [gamebutton7], type 12

# What operators get wrong, each with the one finding it must give (None: none at all).
FINDINGS = [
    # what, cg.txt text replaced (first occurrence), icon.png's side, (level, finding)
    ("an empty gameheader", {"gameheader=client://loadgame|": "gameheader="}, None,
     ("error", "gameheader is empty: the login page can never hand the game over")),
    ("a 70-byte gameheader",
     {"gameheader=client://loadgame|": "gameheader=client://loadgame|" + "g" * 52}, None,
     ("error", "cg.txt:7: [global] gameheader is 70 bytes; it holds 63")),
    ("a 200-byte closeMsg", {"closeMsg=确定要退出游戏吗?": "closeMsg=" + "m" * 200}, None,
     ("error", "[global] closeMsg is 200 bytes; it holds 127: the client cuts it there")),
    ("a 70-byte menu title", {"title=重新启动": "title=" + "m" * 70}, None,
     ("error", "[menu1] title is 70 bytes; it holds 63")),
    ("an http link", {LINK1_URL: "url=http://a.example/"}, None, None),
    ("an https link", {LINK1_URL: "url=HTTPS://a.example/?a=1;b=2"}, None, None),
    ("a mailto: link", {LINK1_URL: "url=mailto:help@a.example"}, None, None),
    ("a minimise button without url, so _blank", {"url=\n": ""}, None, None),
    ("a tencent:// link", {LINK1_URL: "url=tencent://message/?uin=1"}, None,
     ("warning", '[link1] url "tencent://message/?uin=1" opens nothing: only http, https and '
                 'mailto: links are opened')),
    ("an ftp:// caption button", {PAY_URL: "url=ftp://a.example/pay"}, None,
     ("warning", '[gamebutton7] url "ftp://a.example/pay" opens nothing: only http, https')),
    ("a www. link", {LINK1_URL: "url=www.a.example"}, None,
     ("error", '[link1] url "www.a.example" has no scheme and opens nothing: write http:// or '
               'https://')),
    ("linkCount=2x", {"linkCount=4": "linkCount=2x"}, None,
     ("error", '[global] linkCount is "2x", not a whole number: the client reads 2')),
    ("edgeImage3=x", {"edgeImage3=3": "edgeImage3=x"}, None,
     ("error", '[global] edgeImage3 is "x", not a whole number: the client reads 0')),
    ("port=8o80", {"port=8765": "port=8o80"}, None,
     ("error", '[global] port is "8o80", not a whole number: the client reads 8')),
    ("a 4096 px icon", {}, 4096,
     ("error", "icon.png is 4096x4096, over 1024 pixels a side")),
    ("a 512 px icon", {}, 512,
     ("warning", "icon.png is 512x512: desktops show icons at up to 256 pixels a side")),
    ("a 256 px icon", {}, 256, None),
]


@pytest.mark.parametrize("what,changes,icon,finding", FINDINGS, ids=[f[0] for f in FINDINGS])
def test_what_operators_get_wrong_is_named(tmp_path, what, changes, icon, finding):
    text = demo_text()
    for old, new in changes.items():
        assert old in text
        text = text.replace(old, new, 1)
    config = harness.copy_config(str(tmp_path / "config"), replace={"cg.txt": text})
    if icon:
        with open(os.path.join(config, "icon.png"), "wb") as f:
            f.write(png(icon, icon))
    out = tmp_path / "client"
    result = harness.pack(config, str(out))
    findings = [line for line in result.stderr.splitlines()
                if line.startswith(("error: ", "warning: "))]
    if finding is None:
        assert findings == [] and result.returncode == 0, result.stderr
        return
    level, message = finding
    named = [line for line in findings if message in line]
    assert len(named) == 1 and named[0].startswith(level + ": "), result.stderr
    assert result.returncode == (1 if level == "error" else 0)
    assert out.exists() == (level == "warning")


def picture(tmp_path, size):
    path = str(tmp_path / ("picture-%s.png" % size))
    subprocess.run(["convert", "-size", size, "xc:#E02030", "PNG32:" + path], check=True)
    return open(path, "rb").read()


@pytest.mark.parametrize("icon,warning", [
    ("64x64", None),
    ("64x40", "icon.png is 64x40, not square: desktops squeeze it"),
    ("16x16", "icon.png is 16x16: desktops show it at up to 48 pixels a side"),
    ("cut", "icon.png is cut off: the client shows what arrived of it (the brand's icon"),
    ("text", "icon.png is not a PNG picture that can be decoded (the brand's icon: the client "
             "shows its built-in icon)"),
])
def test_the_brand_icon_is_checked_and_never_stops_the_client(tmp_path, icon, warning):
    config = harness.copy_config(str(tmp_path / "config"))
    data = {"cut": picture(tmp_path, "64x64")[:-30], "text": b"an icon"}.get(icon)
    with open(os.path.join(config, "icon.png"), "wb") as f:
        f.write(data or picture(tmp_path, icon))
    result = harness.pack(config, str(tmp_path / "client"))
    assert result.returncode == 0, result.stderr
    warnings = [line for line in result.stderr.splitlines() if "icon.png" in line]
    if warning is None:
        assert warnings == []
    else:
        assert len(warnings) == 1 and warning in warnings[0], warnings


def test_update_key_must_be_a_minisign_public_key(tmp_path):
    text = demo_text().replace("updatePublicKey=", "updatePublicKey=not-a-key")
    config = harness.copy_config(str(tmp_path / "config"), replace={"cg.txt": text})
    result = harness.pack(config, str(tmp_path / "client"))
    assert result.returncode == 0
    assert "updatePublicKey is not a minisign public key" in result.stderr
    good = demo_text().replace("updatePublicKey=",
                               "updatePublicKey=RWR5T4FlPG05zXYwkiZ9NwCUO4G75h866pmZ5/kdIjoODz6sjyJGHqh/")
    config = harness.copy_config(str(tmp_path / "good"), replace={"cg.txt": good})
    assert "updatePublicKey" not in harness.pack(config, str(tmp_path / "client2")).stderr


def test_unreadable_client_leaves_no_file(tmp_path):
    out = str(tmp_path / "client")
    result = subprocess.run([harness.PACK, harness.DEMO_CONFIG, str(tmp_path / "missing"), "-o", out],
                            capture_output=True, text=True)
    assert result.returncode == 1
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize("what,content,reason", [
    ("bare client", None, "没有附加配置文件"),
    ("random tail", os.urandom(2000), "OpenZip失败"),
])
def test_inspect_explains_a_client_it_cannot_read(tmp_path, what, content, reason):
    path = str(tmp_path / "client")
    with open(harness.CLIENT, "rb") as source, open(path, "wb") as target:
        target.write(source.read() + (content or b""))
    result = inspect(path, "--json")
    assert result.returncode == 1
    assert reason in result.stderr and result.stdout == ""


def test_inspect_rejects_a_configuration_without_links(tmp_path):
    config = harness.copy_config(str(tmp_path / "config"),
                                 replace={"cg.txt": "[global]\nlinkCount=0\n"})
    out = str(tmp_path / "client")
    assert harness.pack(config, out, force=True).returncode == 0
    result = inspect(out, "--json")
    assert result.returncode == 1 and "linkCount" in result.stderr


def test_usage_errors():
    assert subprocess.run([harness.PACK], capture_output=True).returncode == 2
    assert subprocess.run([harness.PACK, "--bogus"], capture_output=True).returncode == 2


# ---- inputs an operator didn't mean, or another user planted ------------------------------------

import tempfile


def huge_png():
    png = bytearray(open(os.path.join(harness.DEMO_CONFIG, "main1.png"), "rb").read())
    png[16:24] = (20000).to_bytes(4, "big") * 2
    return bytes(png)


def planted_link_outside(config, tmp_path):
    (tmp_path / "private.txt").write_text("not for the archive")
    os.symlink(tmp_path / "private.txt", os.path.join(config, "notes.txt"))


def cg_bomb(config, tmp_path):
    with open(os.path.join(config, "cg.txt"), "r+b") as f:
        f.truncate(256 * 1024 * 1024)  # the demo's text, then zeros


def gigapixel_picture(config, tmp_path):
    with open(os.path.join(config, "main1.png"), "wb") as f:
        f.write(huge_png())


def big_member(config, tmp_path):
    with open(os.path.join(config, "music.ogg"), "wb") as f:
        f.truncate(17 * 1024 * 1024)


@pytest.mark.parametrize("what,spoil,message", [
    ("a link out of the folder", planted_link_outside, "links outside"),
    ("a 256 MiB cg.txt", cg_bomb, "cg.txt is over 1048576 bytes"),
    ("a 20000 x 20000 picture", gigapixel_picture, "main1.png is larger than 8192 pixels a side"),
    ("a member of 17 MiB", big_member, "is over 16777216 bytes"),
])
def test_hostile_or_mistaken_config_folders_write_nothing(tmp_path, what, spoil, message):
    config = harness.copy_config(str(tmp_path / "config"))
    spoil(config, tmp_path)
    out = tmp_path / "out" / "client"
    out.parent.mkdir()
    result = harness.pack(config, str(out))
    assert result.returncode == 1, result.stdout
    assert message in result.stderr
    assert os.listdir(out.parent) == []


def test_a_planted_partial_file_is_never_written_through(tmp_path):
    victim = tmp_path / "victim"
    victim.write_text("someone's file")
    out = tmp_path / "client"
    os.symlink(victim, str(out) + ".partial")
    result = harness.pack(harness.DEMO_CONFIG, str(out))
    assert result.returncode == 0, result.stderr
    assert victim.read_text() == "someone's file"
    assert sorted(os.listdir(tmp_path)) == ["client", "client.partial", "victim"]


def test_an_unreadable_folder_is_an_error(tmp_path):
    shared = tempfile.mkdtemp(prefix="pack-", dir="/tmp")  # not under a private TMPDIR
    try:
        os.chmod(shared, 0o777)
        config = harness.copy_config(os.path.join(shared, "config"))
        os.chmod(config, 0o755)
        os.mkdir(os.path.join(config, "private"), 0o700)  # root's: the packer can't read it
        # The tool and the client go along: the build folder may be out of the user's reach.
        tool, client = os.path.join(shared, "launcher-pack"), os.path.join(shared, "launcher")
        shutil.copy(harness.PACK, tool)
        shutil.copy(harness.CLIENT, client)
        out = os.path.join(shared, "client")
        result = subprocess.run(["setpriv", "--reuid=4242", "--regid=4242", "--clear-groups",
                                 tool, config, client, "-o", out], capture_output=True, text=True)
        assert result.returncode == 1, result.stderr
        assert "cannot read" in result.stderr and "private" in result.stderr
        assert sorted(os.listdir(shared)) == ["config", "launcher", "launcher-pack"]
        # A CONFIG_DIR out of reach is a message too, not an abort.
        hidden = subprocess.run(["setpriv", "--reuid=4242", "--regid=4242", "--clear-groups",
                                 tool, os.path.join(config, "private", "x"), client, "-o", out],
                                capture_output=True, text=True)
        assert hidden.returncode == 1 and "Permission denied" in hidden.stderr, hidden.stderr
    finally:
        subprocess.run(["rm", "-rf", shared])


@pytest.mark.parametrize("what,client,output", [
    ("OUT is a folder", "client", "folder"),
    ("CLIENT is a folder", "folder", "out"),
])
def test_folders_in_place_of_files_are_errors(tmp_path, what, client, output):
    (tmp_path / "folder").mkdir()
    paths = {"client": harness.CLIENT, "folder": str(tmp_path / "folder"),
             "out": str(tmp_path / "out")}
    result = subprocess.run([harness.PACK, harness.DEMO_CONFIG, paths[client], "-o", paths[output]],
                            capture_output=True, text=True)
    assert result.returncode == 1, result.stdout
    assert "wrote" not in result.stdout
    assert sorted(os.listdir(tmp_path)) == ["folder"]
    assert os.listdir(tmp_path / "folder") == []


def test_the_report_shows_control_characters_escaped(tmp_path):
    text = demo_text().replace("title=", "title=\x1b[31mred", 1)
    config = harness.copy_config(str(tmp_path / "config"), replace={"cg.txt": text})
    with open(os.path.join(config, "bell\x07.txt"), "w") as f:
        f.write("x")
    out = str(tmp_path / "client")
    assert harness.pack(config, out).returncode == 0
    report = inspect(out).stdout
    assert "\x1b" not in report and "\x07" not in report
    assert "\\x1B[31mred" in report and "config/bell\\x07.txt" in report


@pytest.mark.parametrize("what", ["a picture", "a text"])
def test_only_a_client_executable_is_packed(tmp_path, what):
    client = tmp_path / "given"
    if what == "a picture":
        shutil.copy(os.path.join(harness.DEMO_CONFIG, "main1.png"), client)
    else:
        client.write_text("#!/bin/sh\necho not a client\n")
    out = tmp_path / "out"
    result = harness.pack(harness.DEMO_CONFIG, str(out), client=str(client))
    assert result.returncode == 1, result.stdout
    assert "is not a Windows or Linux executable" in result.stderr
    assert not out.exists()


def test_a_packed_client_has_its_archive_replaced_not_stacked(tmp_path):
    first, second = tmp_path / "first", tmp_path / "second"
    assert harness.pack(harness.DEMO_CONFIG, str(first)).returncode == 0
    text = demo_text().replace("title=演示游戏", "title=第二版", 1)
    config = harness.copy_config(str(tmp_path / "config"), replace={"cg.txt": text})
    result = harness.pack(config, str(second), client=str(first))
    assert result.returncode == 0, result.stderr
    assert "its archive is replaced" in result.stderr
    plain = os.path.getsize(harness.CLIENT)
    assert open(second, "rb").read()[:plain] == open(harness.CLIENT, "rb").read()
    report = json.loads(inspect(str(second), "--json").stdout)
    assert report["settings"]["title"] == "第二版"
    assert len([m for m in report["members"] if m["name"] == "config/cg.txt"]) == 1
    # Nothing of the first archive is left between the client and the second one.
    assert os.path.getsize(second) - plain < os.path.getsize(first) - plain + 4096


@pytest.mark.parametrize("encoding,message", [
    ("gbk", "cg.txt is not UTF-8 (likely GBK)"),
    ("utf-16", "cg.txt is UTF-16"),
])
def test_a_configuration_text_in_another_encoding_is_an_error(tmp_path, encoding, message):
    config = harness.copy_config(str(tmp_path / "config"))
    with open(os.path.join(config, "cg.txt"), "wb") as f:
        f.write(demo_text().encode(encoding))
    out = tmp_path / "client"
    result = harness.pack(config, str(out))
    assert result.returncode == 1 and message in result.stderr, result.stderr
    assert not out.exists()


def test_a_cut_off_picture_is_an_error(tmp_path):
    config = harness.copy_config(str(tmp_path / "config"))
    picture = os.path.join(config, "main1.png")
    whole = open(picture, "rb").read()
    with open(picture, "wb") as f:
        f.write(whole[:len(whole) * 2 // 3])
    result = harness.pack(config, str(tmp_path / "client"))
    assert result.returncode == 1
    assert "main1.png is cut off" in result.stderr, result.stderr


def test_editor_and_file_manager_clutter_is_left_out(tmp_path):
    config = harness.copy_config(str(tmp_path / "config"))
    for name in (".DS_Store", "Thumbs.db", "cg.txt~"):
        with open(os.path.join(config, name), "w") as f:
            f.write("clutter")
    os.mkdir(os.path.join(config, ".git"))
    with open(os.path.join(config, ".git", "HEAD"), "w") as f:
        f.write("ref")
    out = str(tmp_path / "client")
    result = harness.pack(config, out)
    assert result.returncode == 0, result.stderr
    assert result.stderr.count("note: skipped") == 4, result.stderr
    names = [m["name"] for m in json.loads(inspect(out, "--json").stdout)["members"]]
    assert sorted(names) == sorted("config/" + n for n in os.listdir(harness.DEMO_CONFIG))


def test_an_output_that_cannot_be_written_names_the_reason(tmp_path):
    result = harness.pack(harness.DEMO_CONFIG, str(tmp_path / "missing" / "client"))
    assert result.returncode == 1
    assert "No such file or directory" in result.stderr


def test_version_and_help():
    version = subprocess.run([harness.PACK, "--version"], capture_output=True, text=True)
    assert version.returncode == 0 and version.stdout.startswith("launcher-pack ")
    helped = subprocess.run([harness.PACK, "--help"], capture_output=True, text=True)
    assert helped.returncode == 0
    for option in ("-o OUT", "--force", "--inspect", "--json", "--version", "docs/operators.md"):
        assert option in helped.stdout


# ---- releases -------------------------------------------------------------------------------

def release_keys(folder):
    public, secret = str(folder / "release.pub"), str(folder / "release.sec")
    subprocess.run(["minisign", "-G", "-W", "-f", "-p", public, "-s", secret], check=True,
                   capture_output=True)
    return open(public).read().splitlines()[1], secret


def branded(tmp_path, name, **settings):
    return harness.pack_brand(tmp_path, name, harness.brand_text(settings))


def check_release(client, folder):
    return subprocess.run([harness.PACK, "check-release", client, str(folder)],
                          capture_output=True, text=True)


@pytest.fixture
def release(tmp_path):
    """An old client, and an update folder for a new build written by `release`."""
    public, secret = release_keys(tmp_path)
    old = branded(tmp_path, "old", version="1.0", updatePublicKey=public)
    new = branded(tmp_path, "new", version="2.0", updatePublicKey=public)
    folder = tmp_path / "update"
    made = subprocess.run([harness.PACK, "release", new, "--key", secret, "-o", str(folder)],
                          capture_output=True, text=True)
    assert made.returncode == 0, made.stderr
    return old, new, folder, secret


RELEASE_FILES = ["launcher.bin", "launcher.bin.minisig", "version.txt"]


def test_a_release_folder_is_what_the_client_takes(release):
    old, new, folder, _ = release
    assert stat.S_IMODE(os.stat(folder).st_mode) == 0o700  # made private
    assert sorted(os.listdir(folder)) == RELEASE_FILES
    assert (folder / "version.txt").read_text() == "2.0\n"
    assert "trusted comment: version: 2.0" in (folder / "launcher.bin.minisig").read_text()
    assert open(folder / "launcher.bin", "rb").read() == open(new, "rb").read()
    checked = check_release(old, folder)
    assert checked.returncode == 0, checked.stderr
    assert "would install 2.0" in checked.stdout


def resign(folder, secret, comment):
    subprocess.run(["minisign", "-S", "-s", secret, "-m", str(folder / "launcher.bin"), "-t",
                    comment], check=True, capture_output=True)


def grow(path, size):
    """Pads a file to `size` bytes: a line end, then zeros (sparse, so no disk is taken)."""
    with open(path, "r+b") as f:
        f.seek(0, os.SEEK_END)
        f.write(b"\n")
        f.truncate(size)


@pytest.mark.parametrize("what,spoil,reason", [
    ("an unchanged version", lambda t, f, s: (f / "version.txt").write_text("1.0\n"),
     "not higher than the client's 1.0"),
    ("another key", lambda t, f, s: resign(f, release_keys(t / "other")[1], "version: 2.0"),
     "signed with another key"),
    ("no version in the trusted comment", lambda t, f, s: resign(f, s, "built today"),
     "trusted comment names no version"),
    ("a Windows build for the Linux client",
     lambda t, f, s: ((f / "launcher.bin").write_bytes(b"MZ" + b"\0" * 58 + b"\x80\0\0\0" +
                                                       b"\0" * 64 + b"PE\0\0\x4c\x01" +
                                                       b"\0" * 400),
                      resign(f, s, "version: 2.0")),
     "no executable for the client's platform"),
    ("a build whose own version is older",
     lambda t, f, s: (shutil.copy(branded(t, "stale", version="1.5"), f / "launcher.bin"),
                      resign(f, s, "version: 2.0")),
     "the versions disagree"),
    ("a build of another brand",
     lambda t, f, s: (shutil.copy(branded(t, "other", version="2.0", initname="别的游戏"),
                                  f / "launcher.bin"),
                      resign(f, s, "version: 2.0")),
     'the build is of the brand "别的游戏", not "演示游戏"'),
    # Read as the client reads them: beyond these limits it fetches nothing.
    ("a version line that doesn't end within 64 KiB",
     lambda t, f, s: (f / "version.txt").write_text("2.0" + " " * 64 * 1024 + "\n"),
     "version.txt's first line doesn't end within 65536 bytes"),
    ("a signature over 64 KiB",
     lambda t, f, s: grow(f / "launcher.bin.minisig", 64 * 1024 + 1),
     "launcher.bin.minisig is over 65536 bytes"),
    ("a build over 512 MiB",
     lambda t, f, s: grow(f / "launcher.bin", 512 * 1024 * 1024 + 1),
     "launcher.bin is over 536870912 bytes"),
])
def test_a_release_that_would_not_install_or_would_repeat_is_refused(tmp_path, release, what,
                                                                     spoil, reason):
    old, _, folder, secret = release
    if what == "another key":
        (tmp_path / "other").mkdir()
    spoil(tmp_path, folder, secret)
    checked = check_release(old, folder)
    assert checked.returncode == 1, checked.stdout
    assert reason in checked.stderr, checked.stderr


# ---- a release folder that another user could reach ----------------------------------------

OTHER_USER = 4343  # a second local account, sharing the operator's machine


def as_other_user(*command):
    return ["setpriv", "--reuid=%d" % OTHER_USER, "--regid=%d" % OTHER_USER, "--clear-groups",
            *command]


def write_release(new, key, folder, cwd=None):
    return subprocess.run([harness.PACK, "release", new, "--key", key, "-o", str(folder)],
                          capture_output=True, text=True, stdin=subprocess.DEVNULL, cwd=cwd)


def tree(path):
    """What lies at `path`, a link followed: a file's bytes, or a folder's files and folders."""
    if not path.is_dir():
        return path.read_bytes()
    return {str(p.relative_to(path)): None if p.is_dir() else p.read_bytes()
            for p in path.rglob("*")}


def owned_by_the_other_user(path):
    path.mkdir(mode=0o700)
    os.chown(path, OTHER_USER, OTHER_USER)


def open_to_the_other_users_group(path):
    path.mkdir()
    os.chown(path, 0, OTHER_USER)
    os.chmod(path, 0o770)


def open_to_everyone(path):
    path.mkdir()
    os.chmod(path, 0o777)


def a_link_to_a_private_folder(path):
    (path.parent / "private").mkdir(mode=0o700)
    path.symlink_to(path.parent / "private")


@pytest.mark.parametrize("what,make,reason", [
    ("owned by another user", owned_by_the_other_user, "belongs to another user (uid 4343)"),
    ("writable by another user's group", open_to_the_other_users_group,
     "can be written by other users (mode 0770)"),
    ("writable by everyone", open_to_everyone, "can be written by other users (mode 0777)"),
    ("a link", a_link_to_a_private_folder, "is a link"),
    ("a file", lambda path: path.write_text("notes"), "is not a folder"),
])
def test_a_release_folder_that_others_could_reach_is_refused(tmp_path, release, what, make,
                                                             reason):
    _, new, _, secret = release
    out = tmp_path / "out"
    make(out)
    before = tree(out)
    result = write_release(new, secret, out)
    assert result.returncode == 1, result.stdout
    assert reason in result.stderr and "nothing written" in result.stderr, result.stderr
    assert tree(out) == before


def test_another_user_swapping_the_build_gets_nothing_signed(release):
    _, new, _, secret = release
    shared = tempfile.mkdtemp(prefix="release-", dir="/tmp")  # reachable by the other user
    try:
        os.chmod(shared, 0o777)
        forged = os.path.join(shared, "launcher.bin")
        swap = 'while :; do echo forged > "$1/.next" && mv -f "$1/.next" "$1/launcher.bin"; done'
        swapper = subprocess.Popen(as_other_user("sh", "-c", swap, "swapper", shared),
                                   start_new_session=True)
        try:
            assert harness.eventually(lambda: os.path.exists(forged))
            result = write_release(new, secret, shared)
        finally:
            os.killpg(swapper.pid, signal.SIGKILL)
            swapper.wait()
        assert result.returncode == 1, result.stdout
        assert "can be written by other users (mode 0777)" in result.stderr, result.stderr
        assert set(os.listdir(shared)) <= {"launcher.bin", ".next"}
        assert open(forged).read() == "forged\n"
    finally:
        shutil.rmtree(shared)


def links_to_a_file_outside(out, victim):
    for name in RELEASE_FILES:
        (out / name).symlink_to(victim)


def an_earlier_release(out, victim):
    for name in RELEASE_FILES:
        (out / name).write_text("1.0\n")


@pytest.mark.parametrize("planted", [links_to_a_file_outside, an_earlier_release])
def test_what_lies_in_the_release_folder_is_replaced_never_written_through(tmp_path, release,
                                                                          planted):
    old, new, _, _ = release
    bashrc = tmp_path / "bashrc"
    bashrc.write_text("alias ls='ls --color'\n")
    out = tmp_path / "site"
    out.mkdir(mode=0o700)
    planted(out, bashrc)
    # A key named relative to the current folder, as operators do.
    result = write_release(new, "release.sec", out, cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert bashrc.read_text() == "alias ls='ls --color'\n"
    assert sorted(os.listdir(out)) == RELEASE_FILES
    assert not any((out / name).is_symlink() for name in RELEASE_FILES)
    assert (out / "launcher.bin").read_bytes() == open(new, "rb").read()
    checked = check_release(old, out)
    assert checked.returncode == 0, checked.stderr


def test_a_failed_release_leaves_the_folder_as_it_was(tmp_path, release):
    _, new, folder, _ = release
    before = tree(folder)
    key = tmp_path / "damaged.sec"
    key.write_text("not a key\n")
    result = write_release(new, str(key), folder)
    assert result.returncode == 1, result.stdout
    assert "minisign failed" in result.stderr and "nothing written" in result.stderr
    assert tree(folder) == before  # no work folder left either
