#pragma once
// INI files as the installation keeps them (servidor.ini and the like).
//
// A small reader/writer instead of QSettings: QSettings rewrites the whole file
// in its own dialect (escapes, quoting, key order, "%General"), while these
// files are also edited by hand and read by other tools. Reading follows the
// usual INI rules: sections and keys match without regard to case, blanks
// around names and values are dropped, a value between double quotes loses
// them, lines starting with ';' or '#' are comments. Writing changes only the
// line of the key written, keeping comments, order, line ends and encoding
// (UTF-8 when the file is valid UTF-8, else Windows-1252).

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sys {

class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(QString path);

    // Reads the file. Returns false, leaving the object empty, when it does
    // not exist; throws std::runtime_error when it exists but cannot be read.
    bool load();
    // Writes the file (created when missing). Throws std::runtime_error with a
    // Portuguese message when it cannot be written.
    void save() const;

    const QString& path() const { return m_path; }

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    bool remove(const QString& section, const QString& key);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // The file's text as it would be saved.
    QString text() const;

private:
    struct Line
    {
        QString raw;      // the line as read (or as written by setValue)
        QString section;  // for a section header: its name
        QString key;      // for a key line: its name
        bool isSection = false;
        bool isKey = false;
    };
    static Line parse(const QString& raw);
    int findKey(const QString& section, const QString& key) const;
    int sectionEnd(const QString& section) const; // index after the section's last non-blank line, -1 when absent

    QString m_path;
    std::vector<Line> m_lines;
    QString m_eol = QStringLiteral("\n");
    bool m_utf8 = true;
    bool m_finalEol = true;
};

// The value of `key` in `section` of the file, or an empty text when the file
// or the key is missing (the file is never created). A file that exists but
// cannot be read raises std::runtime_error rather than passing for empty.
QString readIniValue(const QString& file, const QString& section, const QString& key);

} // namespace sys
