import atexit
import os
import shutil
import subprocess
import sys
import tempfile

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


@pytest.fixture(scope="session")
def display():
    screen = harness.Display()
    # The accessibility bus starts on first use; a busy machine can take longer to start it
    # than the first lookup waits, so it is started here, outside the tests' time limits.
    subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=120000",
                    "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    yield screen
    screen.close()


# In a sanitized build every process under test writes its sanitizer reports into one folder
# instead of onto an output nobody reads, and a test after which a report turns up fails.
SANITIZER_LOGS = None
if "ASAN_OPTIONS" in os.environ or "UBSAN_OPTIONS" in os.environ:
    SANITIZER_LOGS = tempfile.mkdtemp(prefix="launcher-sanitizer-")
    atexit.register(shutil.rmtree, SANITIZER_LOGS, True)
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        options = os.environ.get(name, "")
        os.environ[name] = (options + ":" if options else "") + "log_path=" + os.path.join(
            SANITIZER_LOGS, "report")


@pytest.fixture(autouse=True)
def no_sanitizer_reports():
    yield
    if SANITIZER_LOGS is None:
        return
    reports = []
    for name in sorted(os.listdir(SANITIZER_LOGS)):
        path = os.path.join(SANITIZER_LOGS, name)
        with open(path, errors="replace") as f:
            reports.append(f.read())
        os.remove(path)
    if reports:
        pytest.fail("sanitizer reports:\n" + "\n".join(reports), pytrace=False)
