"""What a player expects of a browser, in the client's windows: a page that guards itself
with beforeunload still lets the player leave it."""

import time

import pytest

import harness
from test_launcher import ORIGIN, brand

QUESTION = "Are you sure you want to leave this page?"


@pytest.fixture
def server():
    pages = harness.PageServer()
    yield pages
    pages.close()


def landed(server):
    return [r for r in server.reports if r["what"] == "landed"]


def test_a_guarded_game_page_lets_its_links_go_with_no_question(display, tmp_path, server):
    client = harness.Client(brand(tmp_path, server, server.url("login.html"),
                                  first_url=server.url("guarded.html")))
    try:
        server.report("guarded", timeout=20)
        time.sleep(0.5)
        harness.pointer(("move", 640, 400), ("click", "1"))
        assert server.report("landed", timeout=10)
        assert not harness.wait_for_label(client.process.pid, QUESTION, 1)
    finally:
        client.kill()


def test_a_guarded_login_page_asks_before_it_is_left(display, tmp_path, server):
    client = harness.Client(brand(tmp_path, server, server.url("guarded.html")))
    pid = client.process.pid
    try:
        server.report("guarded", timeout=20)
        time.sleep(1)
        page = (ORIGIN[0] + 600, ORIGIN[1] + 250)
        harness.pointer(("move", *page), ("click", "1"))
        assert harness.wait_for_label(pid, QUESTION, 10), "no question"
        assert harness.press_button(pid, "Cancel")
        time.sleep(1)
        assert landed(server) == [] and client.process.poll() is None
        harness.pointer(("move", *page), ("click", "1"))
        assert harness.wait_for_label(pid, QUESTION, 10), "no question the second time"
        assert harness.press_button(pid, "OK")
        assert server.report("landed", timeout=10)
    finally:
        client.kill()
