#pragma once

// Seeds the generator from the stack address and sets secret_number.
void choose_secret_number();
