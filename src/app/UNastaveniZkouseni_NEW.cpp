/*
 * Defines the global pointer to the study-options pop-up, which starts as null.
 */
#include "app/UNastaveniZkouseni_NEW.h"

TNastaveniZkouseni_NEW* NastaveniZkouseni_NEW = nullptr;
