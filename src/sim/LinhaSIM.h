#pragma once
// The fields of a line of a SIM file, as every reader of SIM files splits it (the import of
// files made elsewhere, the history loader, the previous month's pre-analysis).

#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <QStringView>

#include <iterator>

namespace sim {

// 512 MB: the largest SIM file is a month's items (one line of about 100 characters per bond and
// event: 50.000 bonds with 30 events make some 150 MB); the agents' file has one line of up to
// 600 characters per bond. Read and written back by the program in its SIM folder too.
inline constexpr qint64 kMaxBytesArquivoSIM = qint64(512) << 20;

// Cuts the line at commas. A field that begins with a double quote runs to the closing quote
// (two quotes inside stand for one; the quotes are dropped, the blanks inside kept; without a
// closing quote it runs to the end). An unquoted field ends at a comma, a blank or a control
// character. Blanks and control characters before a field and between a field and its comma
// are skipped, so an unquoted field with a blank inside gives two fields. Two commas in a row
// give an empty field; a comma that ends the line gives one more, empty, field. An empty line
// gives no field; a NUL character ends the line.
QStringList dividirLinhaSIM(const QString& linha);

// The lines of a file read whole, kept compactly: one text with every line followed by '\n'
// (a read line never holds one) and where every 16th line starts. A file of N bytes costs at
// most about 2.5 N bytes however short its lines, where a QString per line would cost 24 bytes
// or more for each, dozens of times the file for a file of empty lines.
class LinhasArquivo
{
public:
    void append(QStringView linha);
    qsizetype size() const { return m_total; }
    bool isEmpty() const { return m_total == 0; }
    // The line `i` (from 0): found from the start of its group of 16.
    QString at(qsizetype i) const;
    // The text may have kept room to grow; given back once the last line is in.
    void squeeze() { m_texto.squeeze(); }

    // Walks the lines in order, each found from where the last one ended.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;
        const_iterator() = default;
        const_iterator(const QString* texto, qsizetype pos) : m_texto(texto), m_pos(pos) {}
        QString operator*() const;
        const_iterator& operator++();
        bool operator==(const const_iterator& o) const { return m_pos == o.m_pos; }

    private:
        const QString* m_texto = nullptr;
        qsizetype m_pos = 0;
    };
    const_iterator begin() const { return {&m_texto, 0}; }
    const_iterator end() const { return {&m_texto, m_texto.size()}; }

private:
    static constexpr qsizetype kGrupo = 16;
    QString m_texto;
    QList<qsizetype> m_inicios; // where lines 0, 16, 32... start in m_texto
    qsizetype m_total = 0;
};

} // namespace sim
