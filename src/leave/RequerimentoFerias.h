#pragma once
// The vacation request letter: its template, a text file the installation
// keeps in its config folder, and the placeholders replaced per vacation.

#include <QByteArray>
#include <QString>

#include <optional>

namespace leave {

// What replaces each placeholder, already as text.
struct CamposRequerimento
{
    QString matricula;
    QString nome;
    QString lotacao;
    QString orgao;
    QString cargo;
    QString gozoIni;  // dates as short date text (dd/mm/yyyy)
    QString gozoFim;
    QString aquisIni;
    QString aquisFim;
    QString dataExtenso;
    QString cidadeEntidade;
    QString nomeEntidade;
};

// "rptReqFerias.tbq" in the installation's config folder.
QString caminhoModeloRequerimento();

// The template's text; nullopt when the file does not exist or cannot be
// read. UTF-8 files are read as such, any other bytes as Windows-1252 (the
// encoding the older installations wrote).
std::optional<QString> lerModeloRequerimento(const QString& caminho);
QString decodificarModelo(const QByteArray& bytes);

// Replaces, in this order and without regard to letter case, <<MATRICULA>>,
// <<NOME>>, <<LOTACAO>>, <<ORGAO>>, <<CARGO>>, <<GOZOINI>>, <<GOZOFIM>>,
// <<AQUISINI>>, <<AQUISFIM>>, <<DATA_EXTENSO>>, <<CIDADE_ENTIDADE>> and
// <<NOME_ENTIDADE>>, every occurrence; each value trimmed.
QString preencherRequerimento(QString modelo, const CamposRequerimento& c);

} // namespace leave
