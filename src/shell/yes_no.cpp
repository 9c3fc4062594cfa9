/*
 * Asks a question in a window and takes one key as the answer; each piece of text continues at the
 * cursor the last one left.
 */
#include "shell/yes_no.h"

#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"

int yes_no_answer(Window* w)
{
    write_in_attr(ATTR_DEFAULT_ANSWER, "n", w);
    v_st("] ", w);
    pl_csr(w);
    const int key = read_key();
    return key == 'y' || key == 'Y' ? 1 : 0;
}

int ask_yes_no(Window* w, const char* question, char mark)
{
    const char tail[] = {mark, ' ', '[', 'y', '/', '\0'};
    v_st(question, w);
    v_st(tail, w);
    return yes_no_answer(w);
}
