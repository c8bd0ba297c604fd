#include "data/NomePessoaArquivo.h"

#include "data/CollateBr.h"

QString nomePessoaArquivo(const QString& nome)
{
    const QString dobrado = maiusculasSemAcento(nome);
    QString out;
    out.reserve(dobrado.size());
    bool branco = false;
    for (const QChar c : dobrado) {
        if (c >= u'A' && c <= u'Z') {
            if (branco && !out.isEmpty())
                out += QLatin1Char(' ');
            branco = false;
            out += c;
        } else if (c == u' ' || c == u'-') {
            branco = true;
        }
    }
    return out;
}
