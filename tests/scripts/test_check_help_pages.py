#!/usr/bin/env python3
"""The help checker finds the topics the code opens and the faults of the pages."""
import contextlib
import importlib.util
import io
import pathlib
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_help_pages.py"
spec = importlib.util.spec_from_file_location("check_help_pages", SCRIPT)
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)

SOURCE = r'''
void A::HelpClick() { mConfig.CallHelpTopic(QStringLiteral("DirectTopic")); }
// mConfig.CallHelpTopic(QStringLiteral("CommentedOut"));
connect(b, &QPushButton::clicked, this, [this] { mShowHelp(QLatin1String("HookTopic")); });
QString B::HelpTopic() const {
  if (x) return QStringLiteral("BodyTopicOne");
  return y ? QStringLiteral("BodyTopicTwo") : QString();
}
constexpr const char* kHelpTopics[] = {"TableTopicOne",
                                       "TableTopicTwo"};
void C::Other() { Show(QStringLiteral("NotATopic")); }
const char* topic = p == a ? "ChosenOne" : p == b ? "ChosenTwo" : nullptr;
QString caption = QStringLiteral("AlsoNotATopic");
'''

PAGE = '<!DOCTYPE html><html><head><link rel="stylesheet" href="help.css"></head><body>{}</body></html>'


class Fixture:
    def __init__(self, root):
        self.src = root / "src"
        self.help = root / "help"
        (self.src / "tool").mkdir(parents=True)
        (self.help / "en").mkdir(parents=True)
        (self.src / "tool" / "window.cpp").write_text(SOURCE)
        (self.help / "en" / "help.css").write_text("body {}")
        self.page("index", '<a href="DirectTopic.html#fields">fields</a>')
        for topic in ("DirectTopic", "HookTopic", "BodyTopicOne", "BodyTopicTwo", "TableTopicOne",
                      "TableTopicTwo", "ChosenOne", "ChosenTwo"):
            self.page(topic, '<h2 id="fields">Fields</h2><a href="index.html">Contents</a>')

    def page(self, name, body, folder="en"):
        (self.help / folder).mkdir(exist_ok=True)
        (self.help / folder / f"{name}.html").write_text(PAGE.format(body))

    def run(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
            code = checker.main(["--src", str(self.src), "--help-dir", str(self.help)])
        return code, out.getvalue()


class CheckHelpPagesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.fx = Fixture(pathlib.Path(self.tmp.name))

    def tearDown(self):
        self.tmp.cleanup()

    def test_collects_topics_from_calls_bodies_tables_and_choices(self):
        topics = set(checker.collect_topics(self.fx.src))
        self.assertEqual(topics, {"DirectTopic", "HookTopic", "BodyTopicOne", "BodyTopicTwo", "TableTopicOne",
                                  "TableTopicTwo", "ChosenOne", "ChosenTwo"})

    def test_complete_pages_pass(self):
        code, out = self.fx.run()
        self.assertEqual(code, 0, out)

    def test_faults_are_reported(self):
        cases = [
            ("topic without a page", lambda: (self.fx.help / "en" / "TableTopicTwo.html").unlink(),
             "en/TableTopicTwo.html: missing page"),
            ("missing contents page", lambda: (self.fx.help / "en" / "index.html").unlink(),
             "en/index.html: the contents page is missing"),
            ("dead link", lambda: self.fx.page("HookTopic", '<a href="NoSuchPage.html">x</a>'),
             "dead link: NoSuchPage.html"),
            ("dead anchor", lambda: self.fx.page("HookTopic", '<a href="DirectTopic.html#nowhere">x</a>'),
             "dead anchor: DirectTopic.html#nowhere"),
            ("missing image", lambda: self.fx.page("HookTopic", '<img src="img/window.png" alt="">'),
             "dead link: img/window.png"),
            ("external link", lambda: self.fx.page("HookTopic", '<a href="https://example.org/">x</a>'),
             "link leaves the help"),
            ("link out of the folder", lambda: self.fx.page("HookTopic", '<a href="../../src/tool/window.cpp">x</a>'),
             "out of the help folder"),
            ("script", lambda: self.fx.page("HookTopic", '<script>alert(1)</script>'), "scripts are not allowed"),
            ("event handler", lambda: self.fx.page("HookTopic", '<p onclick="x()">x</p>'), "scripts are not allowed"),
            ("dead link in a language folder", lambda: self.fx.page("DirectTopic", '<a href="Gone.html">x</a>', "de"),
             "de/DirectTopic.html: dead link"),
        ]
        for name, damage, expected in cases:
            with self.subTest(name):
                self.tearDown()
                self.setUp()
                damage()
                code, out = self.fx.run()
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == "__main__":
    unittest.main()
